// Combined tiles: one tile showing several feeds as one list. The record is a
// Tile of type "folder" with `name`, `feedIds` and `refreshInterval`; its
// feeds stay ordinary Feed records. No React here.

import { newTileRecord, type Feed, type Tile } from "../../model/appData";
import { FEED_REFRESH_MINUTES } from "../../model/feedForm";
import { readEntryLook, type EntryLook } from "../entryList/entryLook";

export const COMBINED_TILE_TYPE = "folder";

export interface CombinedTileRecord {
  tile: Tile;
  /** The header's name; "" when the record has none. */
  name: string;
  /** The member feed ids as stored: texts only, each once, in order. */
  feedIds: string[];
  /** Minutes between refreshes of all members, as stored. */
  refreshInterval: unknown;
  look: EntryLook;
}

export function isCombinedTile(tile: Tile): boolean {
  return tile.type === COMBINED_TILE_TYPE;
}

export function readCombinedTile(tile: Tile): CombinedTileRecord | null {
  if (!isCombinedTile(tile)) return null;
  return {
    tile,
    name: typeof tile.name === "string" ? tile.name : "",
    feedIds: memberIds(tile),
    refreshInterval: tile.refreshInterval,
    look: readEntryLook(tile),
  };
}

/** A combined tile's feed ids as stored: texts only, each once, in order. */
export function memberIds(tile: Tile): string[] {
  if (!Array.isArray(tile.feedIds)) return [];
  const ids = tile.feedIds.filter((id): id is string => typeof id === "string");
  return [...new Set(ids)];
}

/** The member feeds that still exist, in the tile's order. */
export function memberFeeds(record: Pick<CombinedTileRecord, "feedIds">, feeds: readonly Feed[]): Feed[] {
  const byId = new Map(feeds.map((feed) => [feed.id, feed]));
  return record.feedIds.flatMap((id) => byId.get(id) ?? []);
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
  const fields = { name, feedIds: [...new Set(feedIds)], refreshInterval: FEED_REFRESH_MINUTES };
  return newTileRecord(id, COMBINED_TILE_TYPE, fields, { w: 3, h: 3 });
}
