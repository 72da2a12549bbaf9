// Grid geometry and the pure steps around the grid component: one layout per
// width breakpoint derived from the tile records, the packing pass that drops
// every tile into the topmost free band of its columns, and the write-back of
// reported positions into the tile records. No React here.

import type { Tile, TileLayout } from "./appData";

export type BreakpointName = "lg" | "md" | "sm" | "xs" | "xxs";

/** A breakpoint applies while the grid is strictly wider than its threshold. */
export const BREAKPOINTS: Readonly<Record<BreakpointName, number>> = {
  lg: 1200,
  md: 996,
  sm: 768,
  xs: 480,
  xxs: 0,
};

/** Columns per breakpoint; a tile is never wider than the grid. */
export const COLUMNS: Readonly<Record<BreakpointName, number>> = {
  lg: 6,
  md: 4,
  sm: 3,
  xs: 2,
  xxs: 1,
};

export const BREAKPOINT_NAMES: readonly BreakpointName[] = ["lg", "md", "sm", "xs", "xxs"];
export const ROW_HEIGHT = 150;
export const MARGIN = 10;
export const MAX_TILE_ROWS = 4;
/** Packing gives up beyond this row and leaves the entry where it was. */
const PACK_ROW_LIMIT = 1000;

/** A position and size in grid units. */
export interface GridBox {
  x: number;
  y: number;
  w: number;
  h: number;
}

/** One tile's entry in a breakpoint's layout, keyed by the tile id. */
export interface LayoutEntry extends GridBox {
  i: string;
  minW: number;
  minH: number;
  maxW: number;
  maxH: number;
}

export type ResponsiveLayouts = Record<BreakpointName, LayoutEntry[]>;

export function breakpointForWidth(width: number): BreakpointName {
  return BREAKPOINT_NAMES.find((name) => width > BREAKPOINTS[name]) ?? "xxs";
}

function wholeNumber(value: unknown, fallback: number, least: number): number {
  if (typeof value !== "number" || !Number.isFinite(value)) return fallback;
  return Math.max(least, Math.round(value));
}

/**
 * A tile's stored position as whole grid units. Hand-edited documents may
 * lack a layout or hold odd values; those read as a 2 × 2 tile at the origin
 * instead of breaking the whole grid.
 */
export function readTileLayout(layout: Partial<TileLayout> | undefined): GridBox {
  return {
    x: wholeNumber(layout?.x, 0, 0),
    y: wholeNumber(layout?.y, 0, 0),
    w: wholeNumber(layout?.w, 2, 1),
    h: wholeNumber(layout?.h, 2, 1),
  };
}

function entryAt(breakpoint: BreakpointName, id: string, box: GridBox): LayoutEntry {
  const columns = COLUMNS[breakpoint];
  // At the widest breakpoint the stored width is kept as it is; the grid
  // itself narrows a tile that does not fit.
  const w = breakpoint === "lg" ? box.w : Math.min(box.w, columns);
  const x = breakpoint === "lg" ? box.x : Math.min(box.x, columns - w);
  return { i: id, x, y: box.y, w, h: box.h, minW: 1, minH: 1, maxW: columns, maxH: MAX_TILE_ROWS };
}

/** The packed layout of one breakpoint, entries for every tile record. */
export function deriveLayout(tiles: readonly Tile[], breakpoint: BreakpointName): LayoutEntry[] {
  return packLayout(tiles.map((tile) => entryAt(breakpoint, tile.id, readTileLayout(tile.layout))));
}

/** One packed layout per breakpoint, entries for every tile record. */
export function deriveLayouts(tiles: readonly Tile[]): ResponsiveLayouts {
  const layouts = {} as ResponsiveLayouts;
  for (const breakpoint of BREAKPOINT_NAMES) layouts[breakpoint] = deriveLayout(tiles, breakpoint);
  return layouts;
}

/** Disjoint, sorted half-open row ranges [start, end) taken in one column band. */
type Occupied = { start: number; end: number }[];

// The first range that ends below `row`, by binary search.
function firstEndingAfter(ranges: Occupied, row: number): number {
  let low = 0;
  let high = ranges.length;
  while (low < high) {
    const mid = (low + high) >> 1;
    if (ranges[mid].end > row) high = mid;
    else low = mid + 1;
  }
  return low;
}

// Adds rows [start, end), merging with ranges it touches or overlaps.
function occupy(ranges: Occupied, start: number, end: number): void {
  const first = firstEndingAfter(ranges, start - 1);
  let last = first;
  while (last < ranges.length && ranges[last].start <= end) {
    start = Math.min(start, ranges[last].start);
    end = Math.max(end, ranges[last].end);
    last++;
  }
  ranges.splice(first, last - first, { start, end });
}

/**
 * Gives every entry the first row, from the top, where it overlaps none of the
 * entries placed before it; entries are placed in order of row, then column,
 * ties in input order. Columns and sizes stay. Returns copies in that order.
 *
 * The columns are cut into bands at every entry's edges, and each band keeps
 * the rows already taken as merged ranges. A row that collides with a taken
 * range collides for every row up to that range's end, so the search jumps
 * there: a thousand stacked tiles cost a few steps each instead of a scan of
 * every row against every tile placed before.
 */
export function packLayout<T extends GridBox>(entries: readonly T[]): T[] {
  const sorted = [...entries].sort((a, b) => a.y - b.y || a.x - b.x);
  const edges = [...new Set(sorted.flatMap((e) => [e.x, e.x + e.w]))].sort((a, b) => a - b);
  const bandOf = new Map(edges.map((edge, index) => [edge, index]));
  const bands: Occupied[] = edges.map(() => []);
  const placed: T[] = [];
  for (const entry of sorted) {
    const first = bandOf.get(entry.x)!;
    const last = bandOf.get(entry.x + entry.w)!;
    let y = entry.y;
    for (let row = 0; row < PACK_ROW_LIMIT; ) {
      let free = row;
      for (let band = first; band < last; band++) {
        const ranges = bands[band];
        const next = ranges[firstEndingAfter(ranges, row)];
        if (next && next.start < row + entry.h) free = Math.max(free, next.end);
      }
      if (free === row) {
        y = row;
        break;
      }
      row = free;
    }
    for (let band = first; band < last; band++) occupy(bands[band], y, y + entry.h);
    placed.push({ ...entry, y });
  }
  return placed;
}

/**
 * The tile list after a drag or resize: every tile the grid reported gets
 * exactly the reported position and size; tiles it did not show stay as they
 * are. Records are copied, never changed in place.
 */
export function writeBackLayout(
  tiles: readonly Tile[],
  reported: readonly (GridBox & { i: string })[],
): Tile[] {
  const byId = new Map(reported.map((entry) => [entry.i, entry]));
  return tiles.map((tile) => {
    const entry = byId.get(tile.id);
    if (!entry) return tile;
    return { ...tile, layout: { x: entry.x, y: entry.y, w: entry.w, h: entry.h } };
  });
}
