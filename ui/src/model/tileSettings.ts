// The "Tile settings" dialog's rules that every kind's form shares: the
// intervals offered, display modes, colours, and how saved records replace
// the old ones. Each kind's own fields live with the kind (`tiles/`). Only
// what the user changed is written; every other key of a record, known to
// this page or not, passes through as it was. No React.

import type { AppData, Feed, Tile, TileStyle, Watch } from "./appData";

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

// --- what a save writes -------------------------------------------------------

export type FieldErrors = Partial<Record<"url" | "name" | "symbols" | "feedIds", string>>;

/** The records a save writes, each only when something in it changed. */
export interface SettingsChanges {
  feed?: Feed;
  tile?: Tile;
  watch?: Watch;
}

export type SettingsResult = { errors: FieldErrors } | { changes: SettingsChanges };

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
