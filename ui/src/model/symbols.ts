// Turns the watch dialog's comma-separated symbols text into the list stored
// on a Watch. Nothing beyond blank parts is refused: the quote service is the
// judge of what a symbol is, so "^", "=" and "-" pass unchanged.

/** Splits at commas, trims and upper-cases each part, drops the empty ones.
 *  Order and duplicates are kept. toUpperCase uses the Unicode default
 *  mapping, so the result is the same in every locale. */
export function parseSymbols(text: string): string[] {
  return text
    .split(",")
    .map((part) => part.trim().toUpperCase())
    .filter((symbol) => symbol.length > 0);
}
