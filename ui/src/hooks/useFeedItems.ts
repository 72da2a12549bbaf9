import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import { FEED_REFRESH_MINUTES } from "../model/feedForm";
import { refreshPeriodMs } from "../model/refresh";
import { failureText } from "../model/failureText";
import { initialTileFetchStatus, type TileFetchStatus } from "../model/tileFetch";

export interface FeedItemsState extends TileFetchStatus {
  items: FeedItem[];
}

// The feed tile keeps the host's error string for the log and shows its own
// text (the market tile shows the host's); only a failure of the bridge
// itself (an Error) has a message worth showing.
function fetchErrorText(failure: unknown): string {
  if (failure instanceof Error && failure.message) return failure.message;
  return "Failed to fetch feed";
}

/**
 * The entries of one feed: fetched at once, whenever the address changes, on
 * a timer from the feed's refresh interval and on `refresh()`. Only the newest
 * request's answer is used, so a slow answer for an older request (or for the
 * previous address) never replaces a newer list; after unmounting every answer
 * is dropped. `useMarketQuotes` has the same shape and says where it differs.
 */
export function useFeedItems(feed: Feed): FeedItemsState & { refresh: () => void } {
  const [state, setState] = useState<FeedItemsState>({ items: [], ...initialTileFetchStatus });
  const newestRequest = useRef(0);
  const { url, id } = feed;

  const refresh = useCallback(() => {
    const request = ++newestRequest.current;
    setState((previous) => ({ ...previous, loading: true, error: "" }));
    invoke<FeedItem[] | null>("fetch_rss_feed", { url, feedId: id }).then(
      (items) => {
        if (request !== newestRequest.current) return;
        setState({
          items: Array.isArray(items) ? items : [],
          loading: false,
          error: "",
          fetchedAt: Date.now(),
          failure: "",
        });
      },
      (failure: unknown) => {
        if (request !== newestRequest.current) return;
        console.error("Error fetching feed:", failure);
        setState((previous) => ({
          ...previous,
          loading: false,
          error: fetchErrorText(failure),
          failure: failureText(failure),
        }));
      },
    );
  }, [url, id]);

  useEffect(() => {
    refresh();
    return () => {
      newestRequest.current++;
    };
  }, [refresh]);

  const period = refreshPeriodMs(feed.refreshInterval, FEED_REFRESH_MINUTES);
  useEffect(() => {
    const timer = window.setInterval(refresh, period);
    return () => window.clearInterval(timer);
  }, [refresh, period]);

  return { ...state, refresh };
}
