// Which fetched entries are news for the tiles that notify: entries a tile's
// feeds never returned before. What each notifying tile has seen is kept per
// tile and feed, by the same entry keys and within the same bounds as the
// read marks (the most recent 1,000 per feed, or all seen in 90 days), so an
// entry is never announced twice, also across restarts.

import type { FeedItem } from "./feedItems";
import { entryKey, pruneReadState, type ReadState } from "./readState";

/** Per tile id, per feed id: entry key → when the entry was last fetched (ms). */
export type SeenEntries = Record<string, ReadState>;

type Entry = Pick<FeedItem, "link" | "title" | "pubDateRaw">;

/**
 * Notes one successful fetch of `feedId` for `tileId`. The entries it had
 * not returned to this tile before are `fresh`, except on the tile's very
 * first fetch of that feed, which only sets what counts as seen. Every entry
 * of the answer is noted as seen now, so entries still in the feed are kept.
 */
export function noteFetchedEntries<T extends Entry>(
  seen: SeenEntries,
  tileId: string,
  feedId: string,
  items: readonly T[],
  now: number,
): { seen: SeenEntries; fresh: T[] } {
  const known = seen[tileId]?.[feedId];
  const fresh = known ? items.filter((item) => known[entryKey(item)] === undefined) : [];
  const feed: Record<string, number> = { ...known };
  for (const item of items) feed[entryKey(item)] = now;
  const tile = pruneReadState({ ...seen[tileId], [feedId]: feed }, now);
  return { seen: { ...seen, [tileId]: tile }, fresh };
}

/**
 * Forgets what the tile saw of the feed, for each [tile id, feed id] pair:
 * a tile that stops notifying, a feed that leaves its tile or gets a new
 * address starts over with a first fetch.
 */
export function forgetSeen(
  seen: SeenEntries,
  pairs: readonly (readonly [string, string])[],
): SeenEntries {
  const gone = pairs.filter(([tileId, feedId]) => seen[tileId]?.[feedId] !== undefined);
  if (gone.length === 0) return seen;
  const next: SeenEntries = { ...seen };
  for (const [tileId, feedId] of gone) {
    const { [feedId]: _dropped, ...rest } = next[tileId];
    if (Object.keys(rest).length > 0) next[tileId] = rest;
    else delete next[tileId];
  }
  return next;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

/** Reads stored state; parts not of the expected shape count as nothing seen. */
export function parseSeenEntries(text: string | null): SeenEntries {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text ?? "");
  } catch {
    return {};
  }
  if (!isRecord(parsed)) return {};
  const seen: SeenEntries = {};
  for (const [tileId, feeds] of Object.entries(parsed)) {
    if (!isRecord(feeds)) continue;
    const tile: ReadState = {};
    for (const [feedId, keys] of Object.entries(feeds)) {
      if (!isRecord(keys)) continue;
      const usable = Object.entries(keys).filter(([, at]) => Number.isFinite(at));
      tile[feedId] = Object.fromEntries(usable) as Record<string, number>;
    }
    if (Object.keys(tile).length > 0) seen[tileId] = tile;
  }
  return seen;
}
