// What a market tile shows for one quote row, worked out without React so the
// number formatting and the direction rule can be tested on plain values.

import type { MARKET_QUOTE_EXTRA_KEYS, MARKET_QUOTE_KEYS } from "./hostContract";
import type { Holds, RequiredKeys, Same } from "./typeChecks";

/** One row answered by fetch_market_quotes. `changePercent` is null when the
 *  previous close was 0, so no percentage exists. */
export interface MarketQuote {
  symbol: string;
  price: number;
  change: number;
  changePercent: number | null;
  prevClose: number;
  /** The instrument's currency as the service names it ("USD", "GBp"). */
  currency?: string | null;
  /** The instrument's long name, else its short one. */
  name?: string | null;
  /** When the row's bar began, RFC 3339 in UTC. */
  time?: string | null;
  /** The closes up to the row's bar, oldest first: about a month of them. */
  closes?: readonly number[] | null;
}

/** Compiles only while the keys every MarketQuote carries are exactly the
 *  host's first five; keys added after them must be optional. */
export type MarketQuoteMatchesHost = Holds<
  Same<RequiredKeys<MarketQuote>, (typeof MARKET_QUOTE_KEYS)[number]>
>;

/** Compiles only while the optional keys are exactly the host's later ones,
 *  an older host's rows lacking them all. */
export type MarketQuoteExtrasMatchHost = Holds<
  Same<Exclude<keyof MarketQuote, RequiredKeys<MarketQuote>>, (typeof MARKET_QUOTE_EXTRA_KEYS)[number]>
>;

export type Direction = "positive" | "negative";

/** The texts of one table row, cell by cell. */
export interface QuoteCells {
  symbol: string;
  price: string;
  prevClose: string;
  change: string;
  changePercent: string;
  /** Class of the two change cells; also picks their arrow. */
  direction: Direction;
}

const arrows: Record<Direction, string> = { positive: "▲", negative: "▼" };

// toFixed always writes "." and never groups digits, whatever the locale,
// which is exactly what the table wants (1234.5 -> "1234.50"). A value that
// is not a number throws here, and the tile's error boundary shows that.
function twoDecimals(value: number): string {
  return value.toFixed(2);
}

/** The direction comes from `change` alone; the percent cell follows it even
 *  when `changePercent` has the other sign. Zero counts as positive. */
export function quoteDirection(change: number): Direction {
  return change < 0 ? "negative" : "positive";
}

export function quoteCells(quote: MarketQuote): QuoteCells {
  const direction = quoteDirection(quote.change);
  const arrow = arrows[direction];
  return {
    symbol: quote.symbol,
    price: twoDecimals(quote.price),
    prevClose: twoDecimals(quote.prevClose),
    change: `${arrow} ${twoDecimals(Math.abs(quote.change))}`,
    changePercent: `${arrow} ${twoDecimals(Math.abs(quote.changePercent ?? 0))}%`,
    direction,
  };
}
