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
 * "market" marks a market tile and "folder" a combined tile, which shows the
 * feeds of `feedIds` as one list; any other `type` is a feed tile. Pages that
 * know no combined tiles take one for a feed tile without `feedId`, which
 * they leave out and keep.
 */
export interface Tile {
  id: string;
  type: string;
  feedId?: string;
  watchId?: string;
  /** Combined tiles: the header's name. */
  name?: string;
  /** Combined tiles: the member feeds, in order. */
  feedIds?: string[];
  /** Combined tiles: minutes between refreshes of all members. */
  refreshInterval?: number;
  layout: TileLayout;
  style?: TileStyle;
  displayMode?: string;
  /** Feed and combined tiles: keyword filters (model/entryFilters). */
  filters?: { exclude?: string[]; include?: string[] };
  /** True: a desktop notification tells of entries its feeds bring that
   *  they never brought before. Missing means off. */
  notify?: boolean;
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

/** A 2 × 2 feed tile at the top-left corner, until `placeNewTiles` finds
 *  it a free place. */
export function newFeedTile(feedId: string, now: number = Date.now()): Tile {
  return {
    id: `tile-${now}`,
    type: "rss",
    feedId,
    layout: { x: 0, y: 0, w: 2, h: 2 },
    style: {},
    displayMode: "compact",
  };
}

/**
 * One feed tile per feed, as `newFeedTile` makes them, numbered like their
 * feed ("feed-17" gets "tile-17") unless a tile in `existing` or an earlier
 * new one has that number; then the next free number is taken.
 */
export function newFeedTiles(feeds: readonly Feed[], existing: readonly Tile[]): Tile[] {
  const taken = new Set(existing.map((tile) => tile.id));
  let next = 0;
  return feeds.map((feed) => {
    const number = /^feed-(\d+)$/.exec(feed.id);
    next = Math.max(next, number ? Number(number[1]) : Date.now());
    while (taken.has(`tile-${next}`)) next++;
    const tile = newFeedTile(feed.id, next);
    taken.add(tile.id);
    return tile;
  });
}

/** A 3 × 2 market tile at the top-left corner, until `placeNewTiles` finds
 *  it a free place. */
export function newMarketTile(watchId: string, now: number = Date.now()): Tile {
  return {
    id: `tile-${now}`,
    type: "market",
    watchId,
    layout: { x: 0, y: 0, w: 3, h: 2 },
    style: {},
    displayMode: "compact",
  };
}
