// The settings of a market watch: its name, symbols and interval. No React.

import type { Watch } from "../../model/appData";
import { parseSymbols } from "../../model/symbols";
import { effectiveInterval, type FieldErrors, type SettingsResult } from "../../model/tileSettings";
import { MISSING_SYMBOLS_TEXT, MISSING_WATCH_NAME_TEXT, WATCH_REFRESH_MINUTES, symbolListText } from "../../model/watchForm";

/** What the form edits. */
export interface WatchSettingsTarget {
  watch: Watch;
}

export interface WatchSettingsForm {
  name: string;
  symbols: string;
  interval: number;
}

export function watchSettingsForm(watch: Watch): WatchSettingsForm {
  return {
    name: String(watch.name ?? ""),
    symbols: symbolListText(watch),
    interval: effectiveInterval(watch.refreshInterval, WATCH_REFRESH_MINUTES),
  };
}

function sameList(a: readonly string[], b: unknown): boolean {
  return Array.isArray(b) && a.length === b.length && a.every((item, index) => item === b[index]);
}

/** What saving the watch form writes: the name trimmed, the symbols parsed as
 *  the watch manager parses them; each checked only when edited. */
export function applyWatchSettings(watch: Watch, form: WatchSettingsForm): SettingsResult {
  const initial = watchSettingsForm(watch);
  const errors: FieldErrors = {};
  const name = form.name.trim();
  if (form.name !== initial.name && name === "") errors.name = MISSING_WATCH_NAME_TEXT;
  const symbols = parseSymbols(form.symbols);
  if (form.symbols !== initial.symbols && symbols.length === 0) errors.symbols = MISSING_SYMBOLS_TEXT;
  if (Object.keys(errors).length > 0) return { errors };

  const watchChanges: Partial<Watch> = {};
  if (form.name !== initial.name && name !== watch.name) watchChanges.name = name;
  if (form.symbols !== initial.symbols && !sameList(symbols, watch.symbols)) watchChanges.symbols = symbols;
  if (form.interval !== initial.interval) watchChanges.refreshInterval = form.interval;
  return { changes: Object.keys(watchChanges).length > 0 ? { watch: { ...watch, ...watchChanges } } : {} };
}
