// How a market row names its currency. A few exchanges quote in the minor
// unit (London in pence, Johannesburg in cents, Tel Aviv in agorot): the
// price is shown as the service gives it, never divided, and the unit is
// named so nobody reads pence as pounds.

export interface CurrencyLabel {
  /** The code as the service wrote it ("USD", "GBp"). */
  code: string;
  /** For a minor unit, what it is: "pence sterling (1/100 GBP)". */
  minorUnit: string | null;
}

// Case matters: "GBP" is pounds and "GBp" pence.
const MINOR_UNITS: Readonly<Record<string, string>> = {
  GBp: "pence sterling (1/100 GBP)",
  GBX: "pence sterling (1/100 GBP)",
  ZAc: "South African cents (1/100 ZAR)",
  ILA: "Israeli agorot (1/100 ILS)",
};

/** Null when the row has no currency. */
export function currencyLabel(currency: string | null | undefined): CurrencyLabel | null {
  if (typeof currency !== "string" || currency === "") return null;
  return { code: currency, minorUnit: Object.hasOwn(MINOR_UNITS, currency) ? MINOR_UNITS[currency] : null };
}
