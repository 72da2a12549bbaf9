// The application data document: the user's feeds, market watches and tiles.
// The host stores it as opaque text; every rule about its content lives here.
// Records are kept exactly as read, so keys this page does not know survive
// the next save untouched (the index signatures below carry them).

/** Grid position and size in grid units. */
export interface TileLayout {
  x: number;
  y: number;
  w: number;
  h: number;
  [key: string]: unknown;
}

/** Optional colour overrides of a feed tile, each a CSS colour text. */
export interface TileStyle {
  backgroundColor?: string;
  textColor?: string;
  borderColor?: string;
  [key: string]: unknown;
}

export interface Feed {
  id: string;
  title: string;
  url: string;
  /** Minutes between refreshes; a stored document may lack it or hold 0. */
  refreshInterval?: number;
  [key: string]: unknown;
}

export interface Watch {
  id: string;
  name: string;
  /** Trimmed, upper-cased ticker symbols; a stored document may lack them. */
  symbols?: string[];
  /** Minutes between refreshes; a stored document may lack it or hold 0. */
  refreshInterval?: number;
  [key: string]: unknown;
}

/**
 * A tile record as stored: its kind's `type`, its place, and whatever keys
 * its kind keeps (read into a typed form in `tiles/`, one reader per kind).
 * Keys no kind reads pass through every save.
 */
export interface Tile {
  id: string;
  type: string;
  layout: TileLayout;
  [key: string]: unknown;
}

export interface AppData {
  feeds: Feed[];
  watches: Watch[];
  tiles: Tile[];
}

export const EMPTY_APP_DATA: AppData = { feeds: [], watches: [], tiles: [] };

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

// A missing or false-like list is an empty one. Anything that is not a list,
// and list entries that are not objects, cannot be records: they are left out
// rather than crash every component that reads them.
function readList<T>(value: unknown): T[] {
  if (!Array.isArray(value)) return [];
  return value.filter(isRecord) as T[];
}

/**
 * Reads the stored document text. Throws when the text is not JSON or not a
 * JSON object (including `null`), so the caller can keep the stored text
 * rather than overwrite it with an empty document.
 */
export function parseAppData(text: string): AppData {
  const value: unknown = JSON.parse(text);
  if (!isRecord(value)) {
    throw new TypeError(`app data is not a JSON object: ${text.slice(0, 40)}`);
  }
  return {
    feeds: readList<Feed>(value.feeds),
    watches: readList<Watch>(value.watches),
    tiles: readList<Tile>(value.tiles),
  };
}

/** Compact JSON text with the keys in the order feeds, watches, tiles. */
export function serialiseAppData(data: AppData): string {
  return JSON.stringify({ feeds: data.feeds, watches: data.watches, tiles: data.tiles });
}

/** A new tile of `type` with its kind's `fields`, at the top-left corner
 *  until `placeNewTiles` finds it a free place. */
export function newTileRecord(id: string, type: string, fields: Record<string, unknown>, size: { w: number; h: number }): Tile {
  return { id, type, ...fields, layout: { x: 0, y: 0, ...size }, style: {}, displayMode: "compact" };
}
