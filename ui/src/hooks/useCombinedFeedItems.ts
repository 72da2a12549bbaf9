import { useQueries, type UseQueryResult } from "@tanstack/react-query";
import { useCallback, useEffect, useRef } from "react";
import type { Feed } from "../model/appData";
import { failureText } from "../model/failureText";
import type { FeedItem } from "../model/feedItems";
import { feedItemsKey, fetchErrorText, fetchFeedItems } from "./useFeedItems";

/** One member feed of a combined tile, as the store holds it. */
export interface MemberFeedState {
  feed: Feed;
  /** The last good entries; empty before the first answer. */
  items: FeedItem[];
  fetching: boolean;
  /** When a fetch last succeeded (ms), null before the first success. */
  fetchedAt: number | null;
  /** The newest fetch failed: the tile's text for it, else empty. */
  error: string;
  /** That failure as the host or the bridge put it, else empty. */
  failure: string;
}

interface MemberQuery extends MemberFeedState {
  refetch: () => unknown;
  failureCount: number;
  failureValue: unknown;
}

const NO_ITEMS: FeedItem[] = [];

function memberState(feed: Feed, query: UseQueryResult<FeedItem[]>): MemberQuery {
  const failed = query.isError && !query.isFetching;
  return {
    feed,
    items: query.data ?? NO_ITEMS,
    fetching: query.isFetching,
    fetchedAt: query.data === undefined ? null : query.dataUpdatedAt,
    error: failed ? fetchErrorText(query.error) : "",
    failure: failed ? failureText(query.error) : "",
    refetch: query.refetch,
    failureCount: query.errorUpdateCount,
    failureValue: query.error,
  };
}

// Each failure is logged once, as a feed tile logs it; one that was in the
// store before the tile came is not.
function useFailureLog(members: readonly MemberQuery[]) {
  const seen = useRef(new Map<string, number>());
  useEffect(() => {
    const counts = new Map<string, number>();
    for (const member of members) {
      const key = JSON.stringify(feedItemsKey(member.feed));
      const last = seen.current.get(key);
      counts.set(key, member.failureCount);
      if (last !== undefined && member.failureCount > last) {
        console.error("Error fetching feed:", member.failureValue);
      }
    }
    seen.current = counts;
  }, [members]);
}

export interface CombinedFeedItems {
  /** One per feed, in the order given. */
  members: readonly MemberFeedState[];
  /** Fetches every feed again. */
  refresh: () => void;
}

/**
 * The entries of several feeds from the page's store, each under the same key
 * a feed tile uses, so a feed shown in two places is fetched once. All are
 * fetched when the tile is created, every `periodMs` on one timer, and on
 * `refresh()`; a failing feed keeps its last good entries.
 */
export function useCombinedFeedItems(feeds: readonly Feed[], periodMs: number): CombinedFeedItems {
  const combine = useCallback(
    (results: UseQueryResult<FeedItem[]>[]) => results.map((query, index) => memberState(feeds[index], query)),
    [feeds],
  );
  const members = useQueries({
    queries: feeds.map((feed) => ({
      queryKey: feedItemsKey(feed),
      queryFn: async (): Promise<FeedItem[]> => {
        const answer = await fetchFeedItems(feed);
        return Array.isArray(answer) ? answer : [];
      },
    })),
    combine,
  });
  useFailureLog(members);

  const latest = useRef(members);
  useEffect(() => {
    latest.current = members;
  }, [members]);
  const refresh = useCallback(() => {
    for (const member of latest.current) void member.refetch();
  }, []);

  useEffect(() => {
    const timer = window.setInterval(refresh, periodMs);
    return () => window.clearInterval(timer);
  }, [refresh, periodMs]);

  return { members, refresh };
}
