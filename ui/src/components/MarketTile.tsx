import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import type { Watch } from "../model/appData";
import { quoteCells, type MarketQuote } from "../model/quotes";
import { refreshPeriodMs } from "../model/refresh";

export interface MarketTileProps {
  watch: Watch;
}

const defaultRefreshMinutes = 5;

function hasSymbols(watch: Watch): boolean {
  return Array.isArray(watch.symbols) && watch.symbols.length > 0;
}

// The host answers its error string as it is; the bridge itself fails with an
// Error. Either way the text is shown in the tile.
function failureText(failure: unknown): string {
  if (failure instanceof Error) return failure.message;
  return failure == null ? "" : String(failure);
}

interface QuotesState {
  quotes: MarketQuote[];
  loading: boolean;
  error: string;
  refresh: () => void;
}

/**
 * Fetches the watch's quotes at creation, on the watch's timer and on demand.
 * Fetches are not serialised: each answer replaces the quotes when it comes.
 * Answers that arrive after the tile is gone are dropped.
 */
function useMarketQuotes(watch: Watch): QuotesState {
  const [quotes, setQuotes] = useState<MarketQuote[]>([]);
  const [loading, setLoading] = useState(true);
  const [error, setError] = useState("");
  const alive = useRef(false);
  // The timer reads the watch as it is at the tick, not as it was at start.
  const latest = useRef(watch);
  latest.current = watch;

  const refresh = useCallback(async () => {
    const current = latest.current;
    if (!hasSymbols(current)) {
      setError("No symbols configured");
      setLoading(false);
      return;
    }
    setLoading(true);
    setError("");
    try {
      const result = await invoke<MarketQuote[] | null>("fetch_market_quotes", {
        symbols: current.symbols,
      });
      if (alive.current) setQuotes(result ?? []);
    } catch (failure) {
      if (!alive.current) return;
      console.error("Error fetching market data:", failure);
      setError(failureText(failure) || "Failed to fetch market data");
    } finally {
      if (alive.current) setLoading(false);
    }
  }, []);

  useEffect(() => {
    alive.current = true;
    if (hasSymbols(latest.current)) void refresh();
    else setLoading(false);
    return () => {
      alive.current = false;
    };
  }, [refresh]);

  const period = refreshPeriodMs(watch.refreshInterval, defaultRefreshMinutes);
  useEffect(() => {
    if (!hasSymbols(latest.current)) return;
    const timer = setInterval(() => void refresh(), period);
    return () => clearInterval(timer);
  }, [period, refresh]);

  return { quotes, loading, error, refresh: () => void refresh() };
}

/** One market watch as a quotes table with direction arrows. */
export default function MarketTile({ watch }: MarketTileProps) {
  const { quotes, loading, error, refresh } = useMarketQuotes(watch);
  const title = <h3>{watch.name}</h3>;

  if (loading && quotes.length === 0) {
    return (
      <div className="market-quotes-tile loading">
        <div className="tile-header">{title}</div>
        <div className="tile-content">
          <p>Loading market data...</p>
        </div>
      </div>
    );
  }

  if (error) {
    return (
      <div className="market-quotes-tile error">
        <div className="tile-header">
          {title}
          <button type="button" className="btn-refresh" onClick={refresh}>
            ↻
          </button>
        </div>
        <div className="tile-content">
          <p className="error-message">{error}</p>
        </div>
      </div>
    );
  }

  return (
    <div className="market-quotes-tile">
      <div className="tile-header">
        {title}
        <button type="button" className="btn-refresh" onClick={refresh} disabled={loading}>
          {loading ? "⟳" : "↻"}
        </button>
      </div>
      <div className="tile-content">
        {quotes.length === 0 ? <p>No market data available</p> : <QuotesTable quotes={quotes} />}
      </div>
    </div>
  );
}

function QuotesTable({ quotes }: { quotes: MarketQuote[] }) {
  return (
    <table className="quotes-table">
      <thead>
        <tr>
          <th>Symbol</th>
          <th>Cur.Price</th>
          <th>Prev.Close</th>
          <th>CHG</th>
          <th>CHG%</th>
        </tr>
      </thead>
      <tbody>
        {quotes.map((quote, index) => {
          const cells = quoteCells(quote);
          return (
            // A watch may list a symbol twice; the position keeps keys unique.
            <tr key={`${cells.symbol}-${index}`}>
              <td className="symbol">{cells.symbol}</td>
              <td className="price">{cells.price}</td>
              <td className="prev-close">{cells.prevClose}</td>
              <td className={`change ${cells.direction}`}>{cells.change}</td>
              <td className={`change-percent ${cells.direction}`}>{cells.changePercent}</td>
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
