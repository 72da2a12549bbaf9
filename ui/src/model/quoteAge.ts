// Whether a quote is older than its fetch lets it look. Markets close for
// weekends and holidays, so only a bar more than five days older than the
// fetch is marked: a delisted or misspelt symbol, or a market shut for days.

import { exactTimeText } from "./freshness";

export const STALE_QUOTE_MS = 5 * 24 * 60 * 60 * 1000;

export interface QuoteAge {
  /** "as of Mar 8, 2024", in the user's locale. */
  asOf: string;
  /** The bar's exact time, for the tooltip. */
  exact: string;
}

/** Null for a quote recent enough, or when either time is unknown. */
export function staleQuoteAge(time: string | null | undefined, fetchedAt: number | null): QuoteAge | null {
  if (typeof time !== "string" || fetchedAt === null) return null;
  const barTime = Date.parse(time);
  if (Number.isNaN(barTime) || fetchedAt - barTime <= STALE_QUOTE_MS) return null;
  const date = new Date(barTime).toLocaleDateString(undefined, {
    year: "numeric",
    month: "short",
    day: "numeric",
  });
  return { asOf: `as of ${date}`, exact: exactTimeText(barTime) };
}
