// Combined tiles: one tile showing several feeds as one list. The record is a
// Tile of type "folder" with `name`, `feedIds` and `refreshInterval`; its
// feeds stay ordinary Feed records. These are the operations on the tile
// list that make, split and shrink them. No React here.

import { newFeedTiles, type Feed, type Tile } from "./appData";
import { FEED_REFRESH_MINUTES } from "./feedForm";

export const COMBINED_TILE_TYPE = "folder";

export function isCombinedTile(tile: Tile): boolean {
  return tile.type === COMBINED_TILE_TYPE;
}

/** A tile that shows one feed: neither a market tile nor a combined one. */
export function isPlainFeedTile(tile: Tile): boolean {
  return tile.type !== "market" && !isCombinedTile(tile);
}

/** A combined tile's feed ids as stored: texts only, each once, in order. */
export function memberIds(tile: Tile): string[] {
  if (!Array.isArray(tile.feedIds)) return [];
  const ids = tile.feedIds.filter((id): id is string => typeof id === "string");
  return [...new Set(ids)];
}

/** The member feeds that still exist, in the tile's order. */
export function memberFeeds(tile: Tile, feeds: readonly Feed[]): Feed[] {
  const byId = new Map(feeds.map((feed) => [feed.id, feed]));
  return memberIds(tile).flatMap((id) => byId.get(id) ?? []);
}

/** The name a combined tile's header shows. */
export function combinedTileName(tile: Tile): string {
  return typeof tile.name === "string" ? tile.name : "";
}

/** "tile-" and the first number from `from` that no tile in `tiles` uses. */
export function freeTileId(tiles: readonly Tile[], from: number): string {
  const taken = new Set(tiles.map((tile) => tile.id));
  let number = from;
  while (taken.has(`tile-${number}`)) number++;
  return `tile-${number}`;
}

/** A new 3 × 3 combined tile at the top-left corner; packing finds it a free place. */
export function newCombinedTile(id: string, name: string, feedIds: readonly string[]): Tile {
  return {
    id,
    type: COMBINED_TILE_TYPE,
    name,
    feedIds: [...new Set(feedIds)],
    refreshInterval: FEED_REFRESH_MINUTES,
    layout: { x: 0, y: 0, w: 3, h: 3 },
    style: {},
    displayMode: "compact",
  };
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
  const kept = tiles.filter((tile) => !(isPlainFeedTile(tile) && combined.has(tile.feedId ?? "")));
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
  const shown = new Set(tiles.filter(isPlainFeedTile).map((tile) => tile.feedId));
  const members = memberFeeds(combined, feeds).filter((feed) => !shown.has(feed.id));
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
    if (!isCombinedTile(tile)) return tile.feedId === feedId ? [] : [tile];
    const ids = memberIds(tile);
    if (!ids.includes(feedId)) return [tile];
    const rest = ids.filter((id) => id !== feedId);
    return rest.length === 0 ? [] : [{ ...tile, feedIds: rest }];
  });
}
