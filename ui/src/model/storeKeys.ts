// Where the page's tile data store keeps each answer: the host command and
// the arguments that make it a different fetch. Every key is built here, so
// no reader takes one apart by position.

import type { Feed, Watch } from "./appData";

/** A feed's entries: a new address is a new fetch. */
export type FeedEntriesKey = readonly ["fetch_rss_feed", feedId: string, url: string];

/** A watch's quotes: a new symbol list is a new fetch. */
export type WatchQuotesKey = readonly ["fetch_market_quotes", watchId: string, symbols: readonly string[]];

/** The entries saved for later, of every feed. */
export type SavedEntriesKey = readonly ["saved_entries"];

export function feedEntriesKey(feed: Pick<Feed, "id" | "url">): FeedEntriesKey {
  return ["fetch_rss_feed", feed.id, feed.url];
}

export function watchQuotesKey(watch: Pick<Watch, "id" | "symbols">): WatchQuotesKey {
  return ["fetch_market_quotes", watch.id, watch.symbols ?? []];
}

const SAVED_ENTRIES_KEY: SavedEntriesKey = ["saved_entries"];

export function savedEntriesKey(): SavedEntriesKey {
  return SAVED_ENTRIES_KEY;
}
