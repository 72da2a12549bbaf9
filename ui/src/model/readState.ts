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

/** Longest key stored as it is; a longer one is stored as its hash, so a
 *  feed with huge links cannot fill local storage with them. */
export const MAX_KEY_LENGTH = 512;

/**
 * A 128-bit hash of `text` as 32 hex digits (four 32-bit multiply-xor lanes,
 * the public-domain cyrb128). Not cryptographic: it only tells the entries of
 * one feed apart.
 */
export function textHash(text: string): string {
  let h1 = 1779033703;
  let h2 = 3144134277;
  let h3 = 1013904242;
  let h4 = 2773480762;
  for (let i = 0; i < text.length; i++) {
    const k = text.charCodeAt(i);
    h1 = h2 ^ Math.imul(h1 ^ k, 597399067);
    h2 = h3 ^ Math.imul(h2 ^ k, 2869860233);
    h3 = h4 ^ Math.imul(h3 ^ k, 951274213);
    h4 = h1 ^ Math.imul(h4 ^ k, 2716044179);
  }
  h1 = Math.imul(h3 ^ (h1 >>> 18), 597399067);
  h2 = Math.imul(h4 ^ (h2 >>> 22), 2869860233);
  h3 = Math.imul(h1 ^ (h3 >>> 17), 951274213);
  h4 = Math.imul(h2 ^ (h4 >>> 19), 2716044179);
  h1 ^= h2 ^ h3 ^ h4;
  h2 ^= h1;
  h3 ^= h1;
  h4 ^= h1;
  return [h1, h2, h3, h4].map((lane) => (lane >>> 0).toString(16).padStart(8, "0")).join("");
}

/** An entry's key within its feed. */
export function entryKey(item: EntryIdentity): string {
  const key = item.link
    ? `link:${item.link}`
    : `entry:${JSON.stringify([item.title ?? "", item.pubDateRaw ?? ""])}`;
  return key.length > MAX_KEY_LENGTH ? `hash:${textHash(key)}` : key;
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

/**
 * The state without the older half of all its marks (at least one), across
 * feeds: room for a write that storage refused. Marks seen at the same
 * moment go or stay together, except at the cut.
 */
export function pruneOldest(state: ReadState): ReadState {
  const marks = Object.entries(state).flatMap(([feedId, keys]) =>
    Object.entries(keys).map(([key, seen]) => ({ feedId, key, seen })),
  );
  if (marks.length === 0) return state;
  marks.sort((a, b) => b.seen - a.seen);
  const kept = marks.slice(0, Math.floor(marks.length / 2));
  const pruned: ReadState = Object.fromEntries(Object.keys(state).map((feedId) => [feedId, {}]));
  for (const { feedId, key, seen } of kept) pruned[feedId][key] = seen;
  return pruned;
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
