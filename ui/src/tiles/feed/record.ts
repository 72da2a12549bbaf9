// A feed tile: the entries of one feed. Its record names the feed by
// `feedId`; a stored tile of a type no kind knows is read as one when it has
// a `feedId`, so a tile written by a newer page still shows. No React.

import { newTileRecord, type Feed, type Tile } from "../../model/appData";
import { readEntryLook, type EntryLook } from "../entryList/entryLook";

export const FEED_TILE_TYPE = "rss";

export interface FeedTileRecord {
  tile: Tile;
  feedId: string;
  look: EntryLook;
}

export function readFeedTile(tile: Tile): FeedTileRecord | null {
  return typeof tile.feedId === "string" ? { tile, feedId: tile.feedId, look: readEntryLook(tile) } : null;
}

/** A 2 × 2 feed tile at the top-left corner, until `placeNewTiles` finds
 *  it a free place. */
export function newFeedTile(feedId: string, now: number = Date.now()): Tile {
  return newTileRecord(`tile-${now}`, FEED_TILE_TYPE, { feedId }, { w: 2, h: 2 });
}

/**
 * One feed tile per feed, as `newFeedTile` makes them, numbered like their
 * feed ("feed-17" gets "tile-17") unless a tile in `existing` or an earlier
 * new one has that number; then the next free number is taken.
 */
export function newFeedTiles(feeds: readonly Feed[], existing: readonly Tile[]): Tile[] {
  const taken = new Set(existing.map((tile) => tile.id));
  let next = 0;
  return feeds.map((feed) => {
    const number = /^feed-(\d+)$/.exec(feed.id);
    next = Math.max(next, number ? Number(number[1]) : Date.now());
    while (taken.has(`tile-${next}`)) next++;
    const tile = newFeedTile(feed.id, next);
    taken.add(tile.id);
    return tile;
  });
}
