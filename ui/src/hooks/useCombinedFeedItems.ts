import { useQueries, type UseQueryResult } from "@tanstack/react-query";
import { useCallback, useEffect, useMemo, useRef } from "react";
import type { Feed } from "../model/appData";
import { failureText } from "../model/failureText";
import type { FeedItem } from "../model/feedItems";
import { useTileScheduler } from "./tileDataStore";
import { feedItemsKey, fetchErrorText, fetchFeedItems } from "./useFeedItems";
import { useTileSchedule } from "./useTileData";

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
  failureCount: number;
  failureValue: unknown;
}

const NO_ITEMS: FeedItem[] = [];

function memberState(feed: Feed, query: UseQueryResult<FeedItem[]>): MemberQuery {
  const failed = query.isError && !query.isFetching;
  return {
    feed,
    items: query.data ?? NO_ITEMS,
    // Not fetched yet counts too: a new tile may wait for the tiles above it.
    fetching: query.isFetching || query.isPending,
    fetchedAt: query.data === undefined ? null : query.dataUpdatedAt,
    error: failed ? fetchErrorText(query.error) : "",
    failure: failed ? failureText(query.error) : "",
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
 * a feed tile uses, so a feed shown in two places is fetched once. The
 * store's scheduler fetches them all when the tile is new, on one timer every
 * `periodMs` (offset, with back-off for a failing feed) and on `refresh()`;
 * a failing feed keeps its last good entries.
 */
export function useCombinedFeedItems(feeds: readonly Feed[], periodMs: number): CombinedFeedItems {
  const scheduler = useTileScheduler();
  // The grid hands a new array on every build: the same feeds keep the same
  // fetches, so the scheduler sees one tile rather than a new one each time.
  const membersText = JSON.stringify(feeds.map(({ id, url }) => [id, url]));
  const entries = useMemo(
    () =>
      (JSON.parse(membersText) as [string, string][]).map(([id, url]) => ({
        key: feedItemsKey({ id, url }),
        fetch: async (): Promise<FeedItem[]> => {
          const answer = await fetchFeedItems({ id, url });
          return Array.isArray(answer) ? answer : [];
        },
      })),
    [membersText],
  );
  const combine = useCallback(
    (results: UseQueryResult<FeedItem[]>[]) => results.map((query, index) => memberState(feeds[index], query)),
    [feeds],
  );
  const members = useQueries({
    queries: entries.map(({ key, fetch }) => ({ queryKey: key, queryFn: fetch })),
    combine,
  });
  useFailureLog(members);
  useTileSchedule(entries, periodMs);

  const refresh = useCallback(() => scheduler.refresh(entries.map(({ key }) => key)), [scheduler, entries]);
  return { members, refresh };
}
