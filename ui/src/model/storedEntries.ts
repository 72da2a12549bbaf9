// The entries the host keeps between runs (docs/entry-store.md): what the
// page hands over after each fetch and what comes back at start, from
// search and from the saved list.

import type { FeedItem } from "./feedItems";

/** An entry within its feed: the read-mark key for a feed fetched here. */
export interface EntryRef {
  feedId: string;
  key: string;
}

/** One record of a fetch answer as handed to the store. */
export interface StoringEntry extends FeedItem {
  key: string;
  /** The readable text the tile shows and the filters match. */
  text: string;
}

/** An entry as the store keeps it, with its state. */
export interface StoredEntry extends FeedItem {
  key: string;
  saved: boolean;
  /** When it was saved (ms), null when it is not. */
  savedAt: number | null;
  /** The feed's name as last stored; kept after the feed is removed. */
  feedTitle: string;
  /** Whether it was in its feed's last good answer. */
  current: boolean;
}

export interface EntryFlags {
  read: boolean;
  saved: boolean;
}

/** One feed's stored entries: its last good answer in order, then older ones. */
export interface StoredFeed {
  feedId: string;
  /** When the last good answer came (ms), null when none is stored. */
  fetchedAt: number | null;
  items: StoredEntry[];
}

/** [start, end) in UTF-16 code units. */
export type TextRange = readonly [number, number];

export interface SearchHit {
  entry: StoredEntry;
  titleRanges: TextRange[];
  /** Plain text around the first match in the entry's text. */
  snippet: string;
  snippetRanges: TextRange[];
}

export interface StateChange {
  read?: boolean;
  saved?: boolean;
}

/** A full article as the store keeps it with its entry (model/keptArticle.ts). */
export interface KeptArticle {
  html: string;
  /** The readable text, which search covers. */
  text: string;
}

export interface StoredArticle extends KeptArticle {
  /** When it was stored (ms), null when the answer does not say. */
  storedAt: number | null;
}
