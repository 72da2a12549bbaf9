// What every tile that lists entries keeps beside its sources: how entries
// look, the colours, the keyword filters, whether new entries are announced
// and whether the preview opens them as full articles, read from the stored
// record and written back after the settings dialog, once for every such
// kind. No React.

import type { Feed, Tile, TileStyle } from "../../model/appData";
import { filterFields, readTileFilters, withFilterFields, type FilterFields, type TileFilters } from "../../model/entryFilters";
import { editedStyle, type ColourEdits } from "../../model/tileSettings";

export interface EntryLook {
  /** The display mode; "" when none or one this page does not know. */
  mode: string;
  style: TileStyle | undefined;
  filters: TileFilters;
  notify: boolean;
  /** Stored as `fullArticle: true`; absent, off. */
  fullArticle: boolean;
}

function readStyle(value: unknown): TileStyle | undefined {
  return typeof value === "object" && value !== null && !Array.isArray(value) ? (value as TileStyle) : undefined;
}

export function readEntryLook(tile: Tile): EntryLook {
  return {
    mode: typeof tile.displayMode === "string" ? tile.displayMode : "",
    style: readStyle(tile.style),
    filters: readTileFilters(tile.filters),
    notify: tile.notify === true,
    fullArticle: tile.fullArticle === true,
  };
}

/** The look's part of a settings form. */
export interface LookFields {
  mode: string;
  colours: ColourEdits;
  filters: FilterFields;
  notify: boolean;
  fullArticle: boolean;
}

/** The fields as `tile` has them; without a tile, none set. */
export function lookFields(tile: Tile | null, colours: ColourEdits): LookFields {
  if (!tile) return { mode: "", colours, filters: { exclude: "", include: "" }, notify: false, fullArticle: false };
  const look = readEntryLook(tile);
  return { mode: look.mode, colours, filters: filterFields(tile), notify: look.notify, fullArticle: look.fullArticle };
}

/** The tile with the look fields applied on top of `changes` (the kind's own
 *  edits); the very same tile when nothing changed. Full articles turned
 *  off leave no key behind, as before they were turned on. */
export function withLookSaved(tile: Tile, changes: Partial<Tile>, initial: LookFields, form: LookFields): Tile {
  const edits: Partial<Tile> = { ...changes };
  if (form.mode !== initial.mode) edits.displayMode = form.mode;
  if (form.notify !== initial.notify) edits.notify = form.notify;
  const style = editedStyle(readStyle(tile.style), form.colours);
  if (style) edits.style = style;
  let edited = Object.keys(edits).length > 0 ? { ...tile, ...edits } : tile;
  if (form.fullArticle !== initial.fullArticle) {
    const { fullArticle, ...rest } = edited;
    edited = form.fullArticle ? { ...rest, fullArticle: true } : rest;
  }
  return withFilterFields(edited, form.filters) ?? edited;
}

/** The name a notification gives a tile of entries: its own name, else its
 *  first feed's title. */
export function entryTileName(tile: Tile, feedIds: readonly string[], feeds: readonly Feed[]): string {
  if (typeof tile.name === "string" && tile.name.trim()) return tile.name.trim();
  const feed = feeds.find((f) => f.id === feedIds[0]);
  return feed?.title.trim() || "Feed";
}
