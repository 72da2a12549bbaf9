// Changes to the tile list that cross kinds: combining feed tiles into one,
// splitting one into feed tiles, and a feed leaving every tile. No React.

import type { Feed, Tile } from "../model/appData";
import { freeTileId, isCombinedTile, memberFeeds, memberIds, newCombinedTile } from "./combined/record";
import { newFeedTiles, readFeedTile } from "./feed/record";
import { feedTileKind } from "./feed/kind";
import { TILE_KINDS, kindOf } from "./registry";

/** The feed of a tile that shows one feed; null for any other tile. */
export function plainFeedId(tile: Tile): string | null {
  return kindOf(TILE_KINDS, tile) === feedTileKind ? (readFeedTile(tile)?.feedId ?? null) : null;
}

/** The tiles left after a change, and the new ones, which still need a place. */
export interface TileChange<New> {
  kept: Tile[];
  fresh: New;
}

/**
 * Combining `feedIds` into one new tile named `name`: the feeds' own plain
 * tiles give way to it; combined tiles they are in stay.
 */
export function combineFeeds(
  tiles: readonly Tile[],
  feedIds: readonly string[],
  name: string,
  now: number,
): TileChange<Tile> {
  const combined = new Set(feedIds);
  const kept = tiles.filter((tile) => !combined.has(plainFeedId(tile) ?? ""));
  return { kept, fresh: newCombinedTile(freeTileId(tiles, now), name.trim(), feedIds) };
}

/**
 * Splitting the combined tile `tileId` into one plain tile per member feed.
 * A feed that already has a plain tile gets no second one. The new tiles
 * keep the combined tile's display mode, colours and filters. Nothing
 * changes when there is no such combined tile.
 */
export function splitCombinedTile(
  tiles: readonly Tile[],
  tileId: string,
  feeds: readonly Feed[],
): TileChange<Tile[]> {
  const combined = tiles.find((tile) => tile.id === tileId && isCombinedTile(tile));
  if (!combined) return { kept: [...tiles], fresh: [] };
  const shown = new Set(tiles.map(plainFeedId));
  const members = memberFeeds({ feedIds: memberIds(combined) }, feeds).filter((feed) => !shown.has(feed.id));
  const fresh = newFeedTiles(members, tiles).map((tile) => ({
    ...tile,
    style: combined.style ?? tile.style,
    displayMode: combined.displayMode ?? tile.displayMode,
    ...(combined.filters === undefined ? {} : { filters: combined.filters }),
  }));
  return { kept: tiles.filter((tile) => tile !== combined), fresh };
}

/**
 * The tile list without feed `feedId`: its plain tiles go, it leaves every
 * combined tile, and a combined tile it leaves empty goes too.
 */
export function tilesWithoutFeed(tiles: readonly Tile[], feedId: string): Tile[] {
  return tiles.flatMap((tile): Tile[] => {
    if (!isCombinedTile(tile)) return plainFeedId(tile) === feedId ? [] : [tile];
    const ids = memberIds(tile);
    if (!ids.includes(feedId)) return [tile];
    const rest = ids.filter((id) => id !== feedId);
    return rest.length === 0 ? [] : [{ ...tile, feedIds: rest }];
  });
}
