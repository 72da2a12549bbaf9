import type { QueryKey } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import { FEED_REFRESH_MINUTES } from "../model/feedForm";
import { refreshPeriodMs } from "../model/refresh";
import type { TileFetchStatus } from "../model/tileFetch";
import { useTileData } from "./useTileData";

export interface FeedItemsState extends TileFetchStatus {
  items: FeedItem[];
}

// The feed tile keeps the host's error string for the details and shows its
// own text (the market tile shows the host's); only a failure of the bridge
// itself (an Error) has a message worth showing.
export function fetchErrorText(failure: unknown): string {
  if (failure instanceof Error && failure.message) return failure.message;
  return "Failed to fetch feed";
}

/** Where the store keeps a feed's entries: a new address is a new fetch. */
export function feedItemsKey(feed: Pick<Feed, "id" | "url">): QueryKey {
  return ["fetch_rss_feed", feed.id, feed.url];
}

/** The host call behind a feed's entries. */
export function fetchFeedItems(feed: Pick<Feed, "id" | "url">): Promise<FeedItem[] | null> {
  return invoke<FeedItem[] | null>("fetch_rss_feed", { url: feed.url, feedId: feed.id });
}

/** The entries of one feed, refreshed on the feed's interval (`useTileData`). */
export function useFeedItems(feed: Feed): FeedItemsState & { refresh: () => void } {
  const { id, url } = feed;
  const key = useMemo(() => feedItemsKey({ id, url }), [id, url]);
  const fetch = useCallback(() => fetchFeedItems({ id, url }), [id, url]);
  const { records, ...status } = useTileData<FeedItem>({
    key,
    fetch,
    periodMs: refreshPeriodMs(feed.refreshInterval, FEED_REFRESH_MINUTES),
    errorText: fetchErrorText,
    logLabel: "Error fetching feed:",
  });
  return { items: records, ...status };
}
