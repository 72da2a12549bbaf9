import { useMemo, useState } from "react";
import { invoke } from "../../host";
import type { Watch } from "../../model/appData";
import type { MarketQuote } from "../../model/quotes";
import { refreshPeriodMs } from "../../model/refresh";
import { watchQuotesKey } from "../../model/storeKeys";
import type { TileFetchStatus } from "../../model/tileFetch";
import { WATCH_REFRESH_MINUTES, hasSymbols } from "../../model/watchForm";
import { useTileData } from "../../hooks/useTileData";
import type { TileSource } from "../../hooks/useTileSources";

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

const NO_SYMBOLS_TEXT = "No symbols configured";

/** A watch's quotes as a tile source. */
function quotesSource(watch: Pick<Watch, "id" | "symbols">): TileSource<MarketQuote> {
  const symbols = watch.symbols ?? [];
  return {
    key: watchQuotesKey(watch),
    fetch: () => invoke<MarketQuote[] | null>("fetch_market_quotes", { symbols }),
    errorText: fetchErrorText,
    logLabel: "Error fetching market data:",
  };
}

/**
 * The quotes of one watch, refreshed on the watch's interval (`useTileData`).
 * A watch without symbols never calls the host: no fetch when created, no
 * timer, and a refresh only says "No symbols configured".
 */
export function useMarketQuotes(watch: Watch): MarketQuotesState & { refresh: () => void } {
  const ready = hasSymbols(watch);
  // The symbols as text: the same list in a new document is the same fetch.
  const symbolsText = JSON.stringify(watch.symbols ?? []);
  const source = useMemo(
    () => quotesSource({ id: watch.id, symbols: JSON.parse(symbolsText) }),
    [watch.id, symbolsText],
  );
  const { records, refresh, ...status } = useTileData(
    source,
    refreshPeriodMs(watch.refreshInterval, WATCH_REFRESH_MINUTES),
    ready,
  );
  const [askedWithoutSymbols, setAskedWithoutSymbols] = useState(false);
  if (ready) return { quotes: records, ...status, refresh };
  return {
    quotes: records,
    ...status,
    error: askedWithoutSymbols ? NO_SYMBOLS_TEXT : "",
    refresh: () => setAskedWithoutSymbols(true),
  };
}
