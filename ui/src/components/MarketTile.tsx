import { useMarketQuotes } from "../hooks/useMarketQuotes";
import type { Watch } from "../model/appData";
import { quoteCells, type MarketQuote } from "../model/quotes";
import { FreshnessLine } from "./Freshness";
import TileFrame from "./TileFrame";
import { TileError, TileLoading } from "./TileStatusViews";

export interface MarketTileProps {
  watch: Watch;
}

/** One market watch as a quotes table with direction arrows. */
export default function MarketTile({ watch }: MarketTileProps) {
  const { quotes, loading, error, refresh, fetchedAt } = useMarketQuotes(watch);

  if (loading && quotes.length === 0) {
    return <TileLoading kindClass="market-quotes-tile" title={watch.name} text="Loading market data..." />;
  }

  if (error) {
    // The error text is already the host's own: no details to add.
    return (
      <TileError
        kindClass="market-quotes-tile"
        title={watch.name}
        error={error}
        fetchedAt={fetchedAt}
        failure=""
        onRefresh={refresh}
      />
    );
  }

  return (
    <TileFrame
      className="market-quotes-tile"
      title={watch.name}
      refresh={{ onRefresh: refresh, busy: loading }}
      footer={<FreshnessLine fetchedAt={fetchedAt} />}
    >
      {quotes.length === 0 ? <p>No market data available</p> : <QuotesTable name={watch.name} quotes={quotes} />}
    </TileFrame>
  );
}

function QuotesTable({ name, quotes }: { name: string; quotes: MarketQuote[] }) {
  return (
    <table className="quotes-table" aria-label={`${name} quotes`}>
      <thead>
        <tr>
          <th scope="col">Symbol</th>
          <th scope="col">Cur.Price</th>
          <th scope="col">Prev.Close</th>
          <th scope="col">CHG</th>
          <th scope="col">CHG%</th>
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
