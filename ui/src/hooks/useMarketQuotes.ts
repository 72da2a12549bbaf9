import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import type { Watch } from "../model/appData";
import type { MarketQuote } from "../model/quotes";
import { refreshPeriodMs } from "../model/refresh";
import { failureText } from "../model/failureText";
import { initialTileFetchStatus, type TileFetchStatus } from "../model/tileFetch";
import { WATCH_REFRESH_MINUTES, hasSymbols } from "../model/watchForm";

/** `error` is also set for a watch without symbols. */
export interface MarketQuotesState extends TileFetchStatus {
  quotes: MarketQuote[];
}

// Unlike the feed tile, the market tile shows the host's own error text: it
// is written for people ("Failed to fetch quotes ..."). A failure of the
// bridge itself is an Error with its message.
function fetchErrorText(failure: unknown): string {
  const text = failure instanceof Error ? failure.message : failure == null ? "" : String(failure);
  return text || "Failed to fetch market data";
}

/**
 * The quotes of one watch, the market twin of `useFeedItems`: fetched at
 * once, on a timer from the watch's refresh interval and on `refresh()`. Only
 * the newest request's answer is used and every answer is dropped after
 * unmounting. Two differences follow from what a watch is: it cannot be
 * edited, so a fetch reads the watch as it stands at that moment and a new
 * record starts no fetch by itself; and a watch without symbols never calls
 * the host (a refresh then says "No symbols configured", and no timer runs).
 */
export function useMarketQuotes(watch: Watch): MarketQuotesState & { refresh: () => void } {
  const [state, setState] = useState<MarketQuotesState>({ quotes: [], ...initialTileFetchStatus });
  const newestRequest = useRef(0);
  const latest = useRef(watch);
  latest.current = watch;

  const refresh = useCallback(() => {
    const current = latest.current;
    const request = ++newestRequest.current;
    if (!hasSymbols(current)) {
      setState((previous) => ({ ...previous, loading: false, error: "No symbols configured" }));
      return;
    }
    setState((previous) => ({ ...previous, loading: true, error: "" }));
    invoke<MarketQuote[] | null>("fetch_market_quotes", { symbols: current.symbols }).then(
      (quotes) => {
        if (request !== newestRequest.current) return;
        setState({
          quotes: Array.isArray(quotes) ? quotes : [],
          loading: false,
          error: "",
          fetchedAt: Date.now(),
          failure: "",
        });
      },
      (failure: unknown) => {
        if (request !== newestRequest.current) return;
        console.error("Error fetching market data:", failure);
        setState((previous) => ({
          ...previous,
          loading: false,
          error: fetchErrorText(failure),
          failure: failureText(failure),
        }));
      },
    );
  }, []);

  useEffect(() => {
    if (hasSymbols(latest.current)) refresh();
    else setState((previous) => ({ ...previous, loading: false }));
    return () => {
      newestRequest.current++;
    };
  }, [refresh]);

  const period = refreshPeriodMs(watch.refreshInterval, WATCH_REFRESH_MINUTES);
  useEffect(() => {
    if (!hasSymbols(latest.current)) return;
    const timer = window.setInterval(refresh, period);
    return () => window.clearInterval(timer);
  }, [refresh, period]);

  return { ...state, refresh };
}
