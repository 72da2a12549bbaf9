import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useMemo } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import { feedEntriesKey } from "../model/storeKeys";
import { keepFetchAnswer, type EntryStore } from "./entryStore";
import { useEntryStore } from "./useEntryState";
import type { TileSource } from "./useTileSources";

type SourceFeed = Pick<Feed, "id" | "url" | "title">;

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

/**
 * A feed's entries as a tile source: fetched from the feed's address, shown
 * from what the entry store kept until the first answer. Each answer goes to
 * the entry store once the tile data store holds it, in a task of its own,
 * so reading its text for the store never holds up the tile; an answer the
 * tile data store dropped (a newer fetch replaced it) is not kept.
 */
export function feedSource(feed: SourceFeed, entries: EntryStore, tileData: QueryClient): TileSource<FeedItem> {
  const key = feedEntriesKey(feed);
  return {
    key,
    fetch: async () => {
      const answer = await fetchFeedItems(feed);
      setTimeout(() => {
        // The store holds the very list a fetch answered (useTileSources).
        if (Array.isArray(answer) && tileData.getQueryData(key) === answer) keepFetchAnswer(entries, feed, answer);
      }, 0);
      return answer;
    },
    stored: () => entries.kept.lastAnswer(feed.id),
    errorText: fetchErrorText,
    logLabel: "Error fetching feed:",
  };
}

/** One source per feed, the same array while the feeds keep their ids,
 *  addresses and titles: the grid hands new records on every build, and the
 *  same feeds must keep the same fetches, so the scheduler sees one tile
 *  rather than a new one each time. */
export function useFeedSources(feeds: readonly SourceFeed[]): TileSource<FeedItem>[] {
  const entries = useEntryStore();
  const tileData = useQueryClient();
  // The name saved entries keep is the one the tiles show.
  const text = JSON.stringify(feeds.map(({ id, url, title }) => [id, url, typeof title === "string" && title ? title : url]));
  return useMemo(
    () => (JSON.parse(text) as [string, string, string][]).map(([id, url, title]) => feedSource({ id, url, title }, entries, tileData)),
    [text, entries, tileData],
  );
}
