// The "Tile settings" dialog's rules: which records it edits, what its
// fields start with, what they may hold, and the records a save writes. Only
// what the user changed is written; every other key of a record, known to
// this page or not, passes through as it was. No React.

import type { AppData, Feed, Tile, TileStyle, Watch } from "./appData";
import { isCombinedTile } from "./combinedTiles";
import { filterFields, withFilterFields, type FilterFields } from "./entryFilters";
import { FEED_REFRESH_MINUTES, feedAddressError } from "./feedForm";
import { parseSymbols } from "./symbols";
import { MISSING_SYMBOLS_TEXT, MISSING_WATCH_NAME_TEXT, WATCH_REFRESH_MINUTES, symbolListText } from "./watchForm";

/** What the dialog was opened for: a tile (from its header), or a feed or a
 *  watch (from a manager's list). */
export type SettingsRequest = { tileId: string } | { feedId: string } | { watchId: string };

/** The records a settings dialog edits. `tile` is the feed tile whose own
 *  fields (display mode, colours, filters) are offered; null when there is
 *  none. A combined tile comes with every feed, to choose its members from. */
export type SettingsTarget =
  | { kind: "feed"; feed: Feed; tile: Tile | null }
  | { kind: "watch"; watch: Watch }
  | { kind: "combined"; tile: Tile; feeds: Feed[] };

function isPlainTileOf(tile: Tile, feedId: string): boolean {
  return tile.type !== "market" && tile.feedId === feedId;
}

/**
 * The records a request edits, as they are now; null once they are gone. A
 * tile's header edits its feed and that tile; a feed from the list edits its
 * tile too when it has exactly one, since with several it would be unclear
 * which one the mode and colours are for.
 */
export function settingsTarget(data: AppData, request: SettingsRequest): SettingsTarget | null {
  if ("watchId" in request) {
    const watch = data.watches.find((w) => w.id === request.watchId);
    return watch ? { kind: "watch", watch } : null;
  }
  if ("feedId" in request) {
    const feed = data.feeds.find((f) => f.id === request.feedId);
    if (!feed) return null;
    const tiles = data.tiles.filter((tile) => isPlainTileOf(tile, feed.id));
    return { kind: "feed", feed, tile: tiles.length === 1 ? tiles[0] : null };
  }
  const tile = data.tiles.find((t) => t.id === request.tileId);
  if (!tile) return null;
  if (isCombinedTile(tile)) return { kind: "combined", tile, feeds: data.feeds };
  if (tile.type === "market") {
    const watch = data.watches.find((w) => w.id === tile.watchId);
    return watch ? { kind: "watch", watch } : null;
  }
  const feed = data.feeds.find((f) => f.id === tile.feedId);
  return feed ? { kind: "feed", feed, tile } : null;
}

// --- refresh interval ---------------------------------------------------------

const REFRESH_CHOICES = [5, 15, 30, 60, 120, 360, 720, 1440];

/** The minutes a stored interval means; missing or unusable values mean the
 *  tile's default, as the tiles read them. */
export function effectiveInterval(stored: unknown, fallback: number): number {
  return typeof stored === "number" && Number.isFinite(stored) && stored > 0 ? stored : fallback;
}

/** The offered intervals, in order, with `current` among them. */
export function refreshChoices(current: number): number[] {
  return REFRESH_CHOICES.includes(current)
    ? REFRESH_CHOICES
    : [...REFRESH_CHOICES, current].sort((a, b) => a - b);
}

function plural(count: number, unit: string): string {
  return `${count} ${unit}${count === 1 ? "" : "s"}`;
}

/** "5 minutes", "1 hour", "24 hours", "90 minutes". */
export function intervalLabel(minutes: number): string {
  return minutes % 60 === 0 ? plural(minutes / 60, "hour") : plural(minutes, "minute");
}

// --- display mode -------------------------------------------------------------

export interface DisplayModeChoice {
  value: string;
  label: string;
  hint: string;
}

export const DISPLAY_MODES: readonly DisplayModeChoice[] = [
  { value: "compact", label: "Compact", hint: "Titles and dates, close together" },
  { value: "detailed", label: "Detailed", hint: "Titles, the start of each entry's text, and dates" },
  { value: "image-focus", label: "Image focus", hint: "Each entry's picture above its title and date" },
];

// --- colours ------------------------------------------------------------------

export type ColourKey = "backgroundColor" | "textColor" | "borderColor";

export const COLOUR_FIELDS: readonly { key: ColourKey; label: string }[] = [
  { key: "backgroundColor", label: "Background" },
  { key: "textColor", label: "Text" },
  { key: "borderColor", label: "Border" },
];

/** What the user did to the colours: new values for some, and whether the
 *  overrides were reset to none first. */
export interface ColourEdits {
  reset: boolean;
  changed: Partial<Record<ColourKey, string>>;
}

export const NO_COLOUR_EDITS: ColourEdits = { reset: false, changed: {} };

/**
 * A CSS colour as a colour input holds it (#rrggbb, lower case), for the
 * forms the page and its themes write: #rgb, #rrggbb and rgb(r, g, b). Null
 * for anything else, which the input cannot show.
 */
export function colourInputValue(css: unknown): string | null {
  if (typeof css !== "string") return null;
  const text = css.trim().toLowerCase();
  if (/^#[\da-f]{6}$/.test(text)) return text;
  if (/^#[\da-f]{3}$/.test(text)) return `#${[...text.slice(1)].map((digit) => digit + digit).join("")}`;
  const rgb = /^rgba?\(\s*(\d{1,3})\s*,\s*(\d{1,3})\s*,\s*(\d{1,3})\s*(,\s*1(\.0*)?\s*)?\)$/.exec(text);
  if (!rgb) return null;
  const channels = rgb.slice(1, 4).map(Number);
  if (channels.some((channel) => channel > 255)) return null;
  return `#${channels.map((channel) => channel.toString(16).padStart(2, "0")).join("")}`;
}

/** What a colour input shows: the user's new value, else the tile's own
 *  override (unless reset), else the theme's colour. */
export function shownColour(key: ColourKey, style: TileStyle | undefined, edits: ColourEdits, theme: string): string {
  const stored = edits.reset ? null : colourInputValue(style?.[key]);
  return edits.changed[key] ?? stored ?? theme;
}

/** The tile's style after the edits, or null when they change nothing. */
export function editedStyle(style: TileStyle | undefined, edits: ColourEdits): TileStyle | null {
  if (!edits.reset && Object.keys(edits.changed).length === 0) return null;
  const before: TileStyle = style !== null && typeof style === "object" && !Array.isArray(style) ? style : {};
  const after: TileStyle = { ...before };
  if (edits.reset) for (const { key } of COLOUR_FIELDS) delete after[key];
  Object.assign(after, edits.changed);
  const keys = new Set([...Object.keys(before), ...Object.keys(after)]);
  const same = [...keys].every((key) => before[key] === after[key]);
  return same && style === before ? null : after;
}

// --- the feed's fields --------------------------------------------------------

export interface FeedSettingsForm {
  title: string;
  url: string;
  /** Minutes. */
  interval: number;
  /** "" while no mode is chosen (a stored value the page does not know). */
  mode: string;
  colours: ColourEdits;
  filters: FilterFields;
  /** Desktop notifications for the tile's new entries. */
  notify: boolean;
}

export type FieldErrors = Partial<Record<"url" | "name" | "symbols" | "feeds", string>>;

/** The records a save writes, each only when something in it changed. */
export interface SettingsChanges {
  feed?: Feed;
  tile?: Tile;
  watch?: Watch;
}

export type SettingsResult = { errors: FieldErrors } | { changes: SettingsChanges };

export function feedSettingsForm(feed: Feed, tile: Tile | null): FeedSettingsForm {
  return {
    title: String(feed.title ?? ""),
    url: String(feed.url ?? ""),
    interval: effectiveInterval(feed.refreshInterval, FEED_REFRESH_MINUTES),
    mode: typeof tile?.displayMode === "string" ? tile.displayMode : "",
    colours: NO_COLOUR_EDITS,
    filters: tile ? filterFields(tile) : { exclude: "", include: "" },
    notify: tile?.notify === true,
  };
}

/**
 * What saving the feed form writes. The address is checked as the feed
 * manager checks it, only when it was edited, so a feed stored long ago can
 * still get a new interval. An emptied title falls back to the address as
 * typed, as in the manager; a title that was the old address follows a new
 * one.
 */
export function applyFeedSettings(feed: Feed, tile: Tile | null, form: FeedSettingsForm): SettingsResult {
  const initial = feedSettingsForm(feed, tile);
  const urlEdited = form.url !== initial.url;
  if (urlEdited) {
    const error = feedAddressError(form.url);
    if (error !== null) return { errors: { url: error } };
  }
  const url = urlEdited ? form.url.trim() : feed.url;
  let title = feed.title;
  if (form.title !== initial.title) title = form.title.trim() || form.url;
  else if (urlEdited && initial.title.trim() === initial.url.trim()) title = form.url;

  const feedChanges: Partial<Feed> = {};
  if (title !== feed.title) feedChanges.title = title;
  if (url !== feed.url) feedChanges.url = url;
  if (form.interval !== initial.interval) feedChanges.refreshInterval = form.interval;

  const changes: SettingsChanges = {};
  if (Object.keys(feedChanges).length > 0) changes.feed = { ...feed, ...feedChanges };
  if (tile) {
    const tileChanges: Partial<Tile> = {};
    if (form.mode !== initial.mode) tileChanges.displayMode = form.mode;
    if (form.notify !== initial.notify) tileChanges.notify = form.notify;
    const style = editedStyle(tile.style, form.colours);
    if (style) tileChanges.style = style;
    const edited = Object.keys(tileChanges).length > 0 ? { ...tile, ...tileChanges } : tile;
    const filtered = withFilterFields(edited, form.filters) ?? edited;
    if (filtered !== tile) changes.tile = filtered;
  }
  return { changes };
}

// --- the watch's fields -------------------------------------------------------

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

/** The document with the saved records in place of the ones they replace. */
export function withSettingsSaved(data: AppData, changes: SettingsChanges): AppData {
  if (!changes.feed && !changes.watch && !changes.tile) return data;
  const replace = <T extends { id: string }>(list: T[], record: T | undefined): T[] =>
    record ? list.map((item) => (item.id === record.id ? record : item)) : list;
  return {
    feeds: replace(data.feeds, changes.feed),
    watches: replace(data.watches, changes.watch),
    tiles: replace(data.tiles, changes.tile),
  };
}
