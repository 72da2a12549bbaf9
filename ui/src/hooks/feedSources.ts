import { useMemo } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import { feedEntriesKey } from "../model/storeKeys";
import type { TileSource } from "./useTileSources";

// The feed tile keeps the host's error string for the details and shows its
// own text (the market tile shows the host's); only a failure of the bridge
// itself (an Error) has a message worth showing.
export function fetchErrorText(failure: unknown): string {
  if (failure instanceof Error && failure.message) return failure.message;
  return "Failed to fetch feed";
}

/** The host call behind a feed's entries. */
export function fetchFeedItems(feed: Pick<Feed, "id" | "url">): Promise<FeedItem[] | null> {
  return invoke<FeedItem[] | null>("fetch_rss_feed", { url: feed.url, feedId: feed.id });
}

/** A feed's entries as a tile source: fetched from the feed's address. */
export function feedSource(feed: Pick<Feed, "id" | "url">): TileSource<FeedItem> {
  return {
    key: feedEntriesKey(feed),
    fetch: () => fetchFeedItems(feed),
    errorText: fetchErrorText,
    logLabel: "Error fetching feed:",
  };
}

/** One source per feed, the same array while the feeds keep their ids and
 *  addresses: the grid hands new records on every build, and the same feeds
 *  must keep the same fetches, so the scheduler sees one tile rather than a
 *  new one each time. */
export function useFeedSources(feeds: readonly Pick<Feed, "id" | "url">[]): TileSource<FeedItem>[] {
  const text = JSON.stringify(feeds.map(({ id, url }) => [id, url]));
  return useMemo(() => (JSON.parse(text) as [string, string][]).map(([id, url]) => feedSource({ id, url })), [text]);
}
