// How an entry is known within its feed, and the read marks as earlier
// builds kept them in local storage. Entries get a new random id on every
// fetch, so an entry is known by its feed and its link (or, without a link,
// its title and raw date): the entry store keeps its entries and their
// state under that key. The old marks are read once, to move them into the
// store; what notifying tiles have seen is kept in the same form and within
// the same bounds.

import type { FeedItem } from "./feedItems";
import type { EntryRef } from "./storedEntries";

type EntryIdentity = Pick<FeedItem, "link" | "title" | "pubDateRaw">;

/** Per feed id: entry key → when the entry was last seen (ms). */
export type ReadState = Record<string, Record<string, number>>;

export const READ_KEEP_DAYS = 90;
export const READ_KEEP_PER_FEED = 1000;
const DAY_MS = 24 * 60 * 60 * 1000;

/** Longest key stored as it is; a longer one is stored as its hash, so a
 *  feed with huge links cannot fill storage with them. */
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

/** Every read mark of the old state as an entry of the store. */
export function readMarkRefs(state: ReadState): EntryRef[] {
  return Object.entries(state).flatMap(([feedId, keys]) => Object.keys(keys).map((key) => ({ feedId, key })));
}
