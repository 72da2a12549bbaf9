// An entry store in memory, for tests: it keeps entries and their state as
// docs/entry-store.md says the host's does, records every call, and fails
// every call with one text while `failure` is set.

import type { EntryStorePort } from "../hooks/entryStorePort";
import type { FeedItem } from "../model/feedItems";
import { entryKey } from "../model/readState";
import type {
  EntryFlags,
  EntryRef,
  KeptArticle,
  SearchHit,
  StateChange,
  StoredArticle,
  StoredEntry,
  StoredFeed,
  StoringEntry,
} from "../model/storedEntries";

interface KeptFeed {
  fetchedAt: number | null;
  /** Keys of the last good answer, in its order. */
  current: string[];
  entries: Map<string, { entry: StoredEntry; text: string }>;
}

type Call = { [M in keyof EntryStorePort]: [M, ...Parameters<EntryStorePort[M]>] }[keyof EntryStorePort];

// Answers hand out copies, as the host's answers are new objects each time.
const copy = (entry: StoredEntry): StoredEntry => ({ ...entry });

const refText = ({ feedId, key }: EntryRef) => JSON.stringify([feedId, key]);

export class MemoryEntryStore implements EntryStorePort {
  /** Every call made, in order, with its arguments. */
  readonly calls: Call[] = [];
  /** While set, every call fails with this text (shown as the host's port shows it). */
  failure: string | null = null;
  readonly #feeds = new Map<string, KeptFeed>();
  /** State set for entries not stored yet, applied when they arrive. */
  readonly #early = new Map<string, StateChange>();
  /** Full articles by entry, kept whether or not the entry is stored. */
  readonly #articles = new Map<string, StoredArticle>();
  #onNotice: (text: string) => void = () => {};
  #lastSavedAt = 0;

  /** The port for page stores (`createPageStores({ entryStore })`). */
  connect = (onNotice: (text: string) => void): EntryStorePort => {
    this.#onNotice = onNotice;
    return this;
  };

  /** Empties the store, as a first run finds it. */
  clear(): void {
    this.calls.length = 0;
    this.failure = null;
    this.#feeds.clear();
    this.#early.clear();
    this.#articles.clear();
  }

  /** Keeps `items` as the feed's last good answer, fetched at `fetchedAt`,
   *  as an earlier run would have. */
  keepAnswer(feedId: string, feedTitle: string, items: readonly FeedItem[], fetchedAt: number): void {
    this.#keep(feedId, feedTitle, items.map((item) => ({ ...item, key: entryKey(item), text: item.title })), fetchedAt);
  }

  /** The commands of the calls made so far, by name. */
  commands(): string[] {
    return this.calls.map(([method]) => method);
  }

  /** An entry's state as stored, or as set before it was stored. */
  flags(feedId: string, key: string): EntryFlags {
    const entry = this.#feeds.get(feedId)?.entries.get(key)?.entry;
    if (entry) return { read: entry.read, saved: entry.saved };
    const early = this.#early.get(refText({ feedId, key }));
    return { read: early?.read === true, saved: early?.saved === true };
  }

  async storeEntries(feedId: string, feedTitle: string, items: readonly StoringEntry[]): Promise<EntryFlags[]> {
    this.#call(["storeEntries", feedId, feedTitle, items]);
    this.#keep(feedId, feedTitle, items, Date.now());
    return items.map(({ key }) => this.flags(feedId, key));
  }

  async loadEntries(feedIds: readonly string[], limit: number): Promise<StoredFeed[]> {
    this.#call(["loadEntries", feedIds, limit]);
    return feedIds.map((feedId) => {
      const feed = this.#feeds.get(feedId);
      if (!feed) return { feedId, fetchedAt: null, items: [] };
      const current = feed.current.flatMap((key) => feed.entries.get(key)?.entry ?? []);
      return { feedId, fetchedAt: feed.fetchedAt, items: current.slice(0, limit).map(copy) };
    });
  }

  async searchEntries(query: string, limit: number, feedIds?: readonly string[]): Promise<SearchHit[]> {
    this.#call(["searchEntries", query, limit, feedIds]);
    const words = query.toLowerCase().split(/\s+/).filter(Boolean);
    const hits: SearchHit[] = [];
    for (const [feedId, feed] of this.#feeds) {
      if (feedIds && !feedIds.includes(feedId)) continue;
      for (const { entry, text } of feed.entries.values()) {
        const article = this.#articles.get(refText({ feedId, key: entry.key }))?.text ?? "";
        const haystack = `${entry.title}\n${text}\n${article}`.toLowerCase();
        if (words.length > 0 && words.every((word) => haystack.includes(word))) {
          hits.push({ entry: copy(entry), titleRanges: [], snippet: text, snippetRanges: [] });
        }
      }
    }
    return hits.slice(0, limit);
  }

  async setEntryState(entries: readonly EntryRef[], change: StateChange): Promise<void> {
    this.#call(["setEntryState", entries, change]);
    for (const ref of entries) {
      const entry = this.#feeds.get(ref.feedId)?.entries.get(ref.key)?.entry;
      if (entry) this.#apply(entry, change);
      else this.#early.set(refText(ref), { ...this.#early.get(refText(ref)), ...change });
    }
  }

  async savedEntries(limit: number, before?: number): Promise<StoredEntry[]> {
    this.#call(["savedEntries", limit, before]);
    const saved = [...this.#feeds.values()]
      .flatMap((feed) => [...feed.entries.values()].map(({ entry }) => entry))
      .filter((entry) => entry.saved && (before === undefined || (entry.savedAt ?? 0) < before));
    return saved
      .sort((a, b) => (b.savedAt ?? 0) - (a.savedAt ?? 0))
      .slice(0, limit)
      .map(copy);
  }

  async forgetFeedEntries(feedId: string): Promise<void> {
    this.#call(["forgetFeedEntries", feedId]);
    const feed = this.#feeds.get(feedId);
    if (!feed) return;
    for (const [key, { entry }] of feed.entries) if (!entry.saved) feed.entries.delete(key);
    feed.current = [];
    feed.fetchedAt = null;
  }

  async storeArticle(entry: EntryRef, article: KeptArticle): Promise<void> {
    this.#call(["storeArticle", entry, article]);
    this.#articles.set(refText(entry), { html: article.html, text: article.text, storedAt: Date.now() });
  }

  async loadArticle(entry: EntryRef): Promise<StoredArticle | null> {
    this.#call(["loadArticle", entry]);
    const article = this.#articles.get(refText(entry));
    return article ? { ...article } : null;
  }

  #call(call: Call): void {
    this.calls.push(call);
    if (this.failure === null) return;
    this.#onNotice(this.failure);
    throw this.failure;
  }

  #keep(feedId: string, feedTitle: string, items: readonly StoringEntry[], fetchedAt: number): void {
    const feed = this.#feeds.get(feedId) ?? { fetchedAt: null, current: [], entries: new Map() };
    this.#feeds.set(feedId, feed);
    for (const { entry } of feed.entries.values()) entry.current = false;
    for (const { text, ...item } of items) {
      const known = feed.entries.get(item.key)?.entry;
      const entry: StoredEntry = {
        ...item,
        read: known?.read ?? false,
        saved: known?.saved ?? false,
        savedAt: known?.savedAt ?? null,
        feedTitle,
        current: true,
      };
      const early = this.#early.get(refText({ feedId, key: item.key }));
      if (early) this.#apply(entry, early);
      this.#early.delete(refText({ feedId, key: item.key }));
      // Newest last, so older ones come out newest first when reversed.
      feed.entries.delete(item.key);
      feed.entries.set(item.key, { entry, text });
    }
    feed.current = items.map(({ key }) => key);
    feed.fetchedAt = fetchedAt;
  }

  #apply(entry: StoredEntry, { read, saved }: StateChange): void {
    if (read !== undefined) entry.read = read;
    if (saved === undefined || saved === entry.saved) return;
    entry.saved = saved;
    this.#lastSavedAt = Math.max(Date.now(), this.#lastSavedAt + 1);
    entry.savedAt = saved ? this.#lastSavedAt : null;
  }
}

/** The entry store every test render's page gets unless it is given one:
 *  kept through a test as local storage is, emptied before each test
 *  (testing/setup.ts). */
export const pageEntryStore = new MemoryEntryStore();
