// The watch dialog's rules for turning typed text or a preset into a Watch.

import type { Watch } from "./appData";
import { parseSymbols } from "./symbols";

/** Minutes between refreshes of a new watch, and of a stored one that holds
 *  no usable interval. */
export const WATCH_REFRESH_MINUTES = 5;

export interface WatchPreset {
  name: string;
  symbols: readonly string[];
}

export const WATCH_PRESETS: readonly WatchPreset[] = [
  { name: "Major Indices", symbols: ["^DJI", "^IXIC", "^GSPC", "^VIX"] },
  { name: "Commodities", symbols: ["GC=F", "CL=F", "NG=F", "SI=F"] },
  { name: "Crypto", symbols: ["BTC-USD", "ETH-USD", "SOL-USD", "XRP-USD"] },
  { name: "Tech Giants", symbols: ["AAPL", "MSFT", "GOOGL", "AMZN", "META"] },
];

/** Why an edited watch cannot be saved. The manager's own form passes over
 *  such input silently; the settings of an existing watch say what is
 *  missing, since Save would otherwise seem to do nothing. */
export const MISSING_WATCH_NAME_TEXT = "Please enter a watch name";
export const MISSING_SYMBOLS_TEXT = "Please enter at least one symbol";

/** A new Watch; `symbols` is copied, so the record never shares a preset's list. */
export function newWatch(name: string, symbols: readonly string[], now: number): Watch {
  return { id: `watch-${now}`, name, symbols: [...symbols], refreshInterval: WATCH_REFRESH_MINUTES };
}

/**
 * The new Watch for the typed name and symbols text, or null when either
 * leaves nothing once trimmed and parsed: such input is ignored silently.
 */
export function watchFromForm(nameText: string, symbolsText: string, now: number): Watch | null {
  const name = nameText.trim();
  const symbols = parseSymbols(symbolsText);
  if (name === "" || symbols.length === 0) return null;
  return newWatch(name, symbols, now);
}

/** The symbols as the watch list shows them. A hand-edited document may hold
 *  anything in `symbols`; only a list is shown. */
export function symbolListText(watch: Watch): string {
  return Array.isArray(watch.symbols) ? watch.symbols.join(", ") : "";
}

/** Whether the watch has any symbol to ask the host about. */
export function hasSymbols(watch: Watch): boolean {
  return Array.isArray(watch.symbols) && watch.symbols.length > 0;
}
