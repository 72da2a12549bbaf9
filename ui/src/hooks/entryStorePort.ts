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

/**
 * The page's way to the entry store the host keeps (docs/entry-store.md).
 * Every call rejects with the text to show when the store fails; the page
 * goes on from the network. The host's form is `hostEntryStore`; tests hand
 * the page stores a memory one.
 */
export interface EntryStorePort {
  /** Keeps a fetch answer; answers each entry's flags, in order. */
  storeEntries(feedId: string, feedTitle: string, items: readonly StoringEntry[]): Promise<EntryFlags[]>;
  /** Each feed's last good answer as stored, up to `limit` per feed. */
  loadEntries(feedIds: readonly string[], limit: number): Promise<StoredFeed[]>;
  searchEntries(query: string, limit: number, feedIds?: readonly string[]): Promise<SearchHit[]>;
  setEntryState(entries: readonly EntryRef[], change: StateChange): Promise<void>;
  /** Newest saved first; `before`: the `savedAt` of the last one already shown. */
  savedEntries(limit: number, before?: number): Promise<StoredEntry[]>;
  /** Drops a removed feed's entries; saved ones stay with its name. */
  forgetFeedEntries(feedId: string): Promise<void>;
  /** Keeps an entry's full article with it; search covers its text. */
  storeArticle(entry: EntryRef, article: KeptArticle): Promise<void>;
  /** The full article kept with an entry; null when none is. */
  loadArticle(entry: EntryRef): Promise<StoredArticle | null>;
}
