import { currencyLabel } from "../../model/currencies";
import { staleQuoteAge } from "../../model/quoteAge";
import { quoteCells, type MarketQuote } from "../../model/quotes";
import { sparkline } from "../../model/sparkline";
import Sparkline from "./Sparkline";

export interface QuotesTableProps {
  /** The watch's name, which names the table. */
  name: string;
  quotes: MarketQuote[];
  /** When the quotes were fetched (ms): rows much older are marked. */
  fetchedAt: number | null;
}

/** One row per quote, in the order received. The month column shows only
 *  when some row has a line to draw (an older host sends no closes), and the
 *  style sheet drops it first when the tile is narrow. */
export default function QuotesTable({ name, quotes, fetchedAt }: QuotesTableProps) {
  const lines = quotes.map((quote) => sparkline(quote.symbol, quote.closes));
  const showsMonth = lines.some((line) => line !== null);
  return (
    <table className="quotes-table" aria-label={`${name} quotes`}>
      <thead>
        <tr>
          <th scope="col">Symbol</th>
          <th scope="col">Cur.Price</th>
          <th scope="col">Prev.Close</th>
          <th scope="col">CHG</th>
          <th scope="col">CHG%</th>
          {showsMonth ? (
            <th scope="col" className="month">
              Month
            </th>
          ) : null}
        </tr>
      </thead>
      <tbody>
        {quotes.map((quote, index) => {
          const cells = quoteCells(quote);
          const currency = currencyLabel(quote.currency);
          const age = staleQuoteAge(quote.time, fetchedAt);
          const line = lines[index];
          return (
            // A watch may list a symbol twice; the position keeps keys unique.
            <tr key={`${cells.symbol}-${index}`} className={age ? "stale" : undefined}>
              <td className="symbol">
                {cells.symbol}
                {quote.name ? (
                  <span className="quote-name" title={quote.name}>
                    {quote.name}
                  </span>
                ) : null}
                {age ? (
                  <span className="quote-age" title={age.exact}>
                    {age.asOf}
                  </span>
                ) : null}
              </td>
              <td className="price">
                {cells.price}
                {currency ? (
                  <>
                    {" "}
                    {currency.minorUnit ? (
                      <span className="currency minor-unit" title={`In ${currency.minorUnit}`}>
                        {currency.code}
                        <span className="visually-hidden"> {currency.minorUnit}</span>
                      </span>
                    ) : (
                      <span className="currency">{currency.code}</span>
                    )}
                  </>
                ) : null}
              </td>
              <td className="prev-close">{cells.prevClose}</td>
              <td className={`change ${cells.direction}`}>{cells.change}</td>
              <td className={`change-percent ${cells.direction}`}>{cells.changePercent}</td>
              {showsMonth ? <td className="month">{line ? <Sparkline line={line} /> : null}</td> : null}
            </tr>
          );
        })}
      </tbody>
    </table>
  );
}
