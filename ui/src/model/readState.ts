// Which feed entries the user has opened, kept apart from the app data
// document. Entries get a new random id on every fetch, so an entry is known
// by its feed and its link (or, without a link, its title and raw date).
// Each read key remembers when its entry was last seen in a fetch, so old
// keys can be let go.

import type { FeedItem } from "./feedItems";

type EntryIdentity = Pick<FeedItem, "link" | "title" | "pubDateRaw">;

/** Per feed id: read entry key → when the entry was last seen (ms). */
export type ReadState = Record<string, Record<string, number>>;

export const READ_KEEP_DAYS = 90;
export const READ_KEEP_PER_FEED = 1000;
const DAY_MS = 24 * 60 * 60 * 1000;

/** An entry's key within its feed. */
export function entryKey(item: EntryIdentity): string {
  if (item.link) return `link:${item.link}`;
  return `entry:${JSON.stringify([item.title ?? "", item.pubDateRaw ?? ""])}`;
}

export function isRead(state: ReadState, feedId: string, item: EntryIdentity): boolean {
  return state[feedId]?.[entryKey(item)] !== undefined;
}

export function unreadCount(state: ReadState, feedId: string, items: EntryIdentity[]): number {
  return items.filter((item) => !isRead(state, feedId, item)).length;
}

/** Marks the entries read (seen now); the state is not changed in place. */
export function markRead(
  state: ReadState,
  feedId: string,
  items: EntryIdentity[],
  now: number,
): ReadState {
  const keys = items.map(entryKey).filter((key) => state[feedId]?.[key] !== now);
  if (keys.length === 0) return state;
  const feed = { ...state[feedId] };
  for (const key of keys) feed[key] = now;
  return { ...state, [feedId]: feed };
}

/** Notes that read entries are still in the feed, so they are kept longer. */
export function noteSeen(
  state: ReadState,
  feedId: string,
  items: EntryIdentity[],
  now: number,
): ReadState {
  return markRead(state, feedId, items.filter((item) => isRead(state, feedId, item)), now);
}

/**
 * Keeps, per feed, the keys seen in the last 90 days or the 1,000 seen most
 * recently, whichever are more.
 */
export function pruneReadState(state: ReadState, now: number): ReadState {
  const oldest = now - READ_KEEP_DAYS * DAY_MS;
  let changed = false;
  const pruned: ReadState = {};
  for (const [feedId, keys] of Object.entries(state)) {
    const newestFirst = Object.entries(keys).sort((a, b) => b[1] - a[1]);
    const kept = newestFirst.filter(([, seen], index) => seen >= oldest || index < READ_KEEP_PER_FEED);
    changed ||= kept.length !== newestFirst.length;
    pruned[feedId] = Object.fromEntries(kept);
  }
  return changed ? pruned : state;
}

/** The state without the feed's keys, for a feed that was removed. */
export function forgetFeed(state: ReadState, feedId: string): ReadState {
  if (!(feedId in state)) return state;
  const { [feedId]: _removed, ...rest } = state;
  return rest;
}

/** Reads stored state; anything not of the expected shape counts as nothing read. */
export function parseReadState(text: string | null): ReadState {
  if (!text) return {};
  try {
    const parsed: unknown = JSON.parse(text);
    if (typeof parsed !== "object" || parsed === null || Array.isArray(parsed)) return {};
    const state: ReadState = {};
    for (const [feedId, keys] of Object.entries(parsed)) {
      if (typeof keys !== "object" || keys === null || Array.isArray(keys)) continue;
      const usable = Object.entries(keys).filter(([, seen]) => Number.isFinite(seen));
      state[feedId] = Object.fromEntries(usable) as Record<string, number>;
    }
    return state;
  } catch {
    return {};
  }
}
