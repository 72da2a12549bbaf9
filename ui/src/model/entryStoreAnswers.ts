// The entry store's answers (docs/entry-store.md) read into the page's
// types. The host is trusted to answer as documented, yet nothing it sends
// may break the page: an answer or a record not of the documented shape
// counts as nothing, a field of the wrong type reads as empty, and no
// reader throws.

import type { EntryFlags, StoredArticle, StoredEntry, StoredFeed } from "./storedEntries";

type Fields = Record<string, unknown>;

function isRecord(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");
const textOrNull = (value: unknown): string | null => (typeof value === "string" ? value : null);
const timeOrNull = (value: unknown): number | null =>
  typeof value === "number" && Number.isFinite(value) ? value : null;

/** One stored entry; null without its feed and key, since such an entry can
 *  be neither opened from its feed nor marked nor saved. */
export function readStoredEntry(value: unknown): StoredEntry | null {
  if (!isRecord(value)) return null;
  const feedId = text(value.feedId);
  const key = text(value.key);
  if (!feedId || !key) return null;
  return {
    id: text(value.id) || key,
    feedId,
    title: text(value.title),
    link: text(value.link),
    description: textOrNull(value.description),
    content: textOrNull(value.content),
    author: textOrNull(value.author),
    pubDate: text(value.pubDate),
    pubDateRaw: textOrNull(value.pubDateRaw),
    thumbnail: textOrNull(value.thumbnail),
    read: value.read === true,
    key,
    saved: value.saved === true,
    savedAt: timeOrNull(value.savedAt),
    feedTitle: text(value.feedTitle),
    current: value.current === true,
  };
}

function readEntryList(value: unknown): StoredEntry[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((item) => readStoredEntry(item) ?? []);
}

/** The text an answer asks the page to show once (the store was unreadable
 *  and kept aside); null when it carries none. */
export function answerNotice(answer: unknown): string | null {
  return isRecord(answer) && typeof answer.notice === "string" && answer.notice.trim() !== "" ? answer.notice : null;
}

const NOTHING_KNOWN: EntryFlags = { read: false, saved: false };

/**
 * store_entries' states for the entries handed over, one per key in the
 * order of `keys`. The host answers one per entry in order; each is matched
 * by its key all the same, and an entry the answer says nothing usable
 * about counts as unread and not saved.
 */
export function readStoreStates(answer: unknown, keys: readonly string[]): EntryFlags[] {
  const states = new Map<string, EntryFlags>();
  if (isRecord(answer) && Array.isArray(answer.states)) {
    for (const state of answer.states) {
      if (!isRecord(state) || typeof state.key !== "string") continue;
      states.set(state.key, { read: state.read === true, saved: state.saved === true });
    }
  }
  return keys.map((key) => states.get(key) ?? NOTHING_KNOWN);
}

/** load_entries' feeds, in the answer's order; a feed without an id is left out. */
export function readStoredFeeds(answer: unknown): StoredFeed[] {
  if (!isRecord(answer) || !Array.isArray(answer.feeds)) return [];
  return answer.feeds.flatMap((feed): StoredFeed[] => {
    if (!isRecord(feed) || typeof feed.feedId !== "string" || feed.feedId === "") return [];
    return [{ feedId: feed.feedId, fetchedAt: timeOrNull(feed.fetchedAt), items: readEntryList(feed.items) }];
  });
}

/** saved_entries' entries, newest saved first as answered. */
export function readSavedEntries(answer: unknown): StoredEntry[] {
  return isRecord(answer) ? readEntryList(answer.items) : [];
}

/** load_article's article; null when none is kept, or the answer holds no
 *  HTML to show. */
export function readStoredArticle(answer: unknown): StoredArticle | null {
  if (!isRecord(answer) || !isRecord(answer.article)) return null;
  const { html, text: readable, storedAt } = answer.article;
  if (typeof html !== "string" || html.trim() === "") return null;
  return { html, text: text(readable), storedAt: timeOrNull(storedAt) };
}
