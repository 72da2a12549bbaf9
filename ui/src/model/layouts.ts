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

/** One packed layout per breakpoint, entries for every tile record. */
export function deriveLayouts(tiles: readonly Tile[]): ResponsiveLayouts {
  const boxes = tiles.map((tile) => ({ id: tile.id, box: readTileLayout(tile.layout) }));
  const layouts = {} as ResponsiveLayouts;
  for (const breakpoint of BREAKPOINT_NAMES) {
    layouts[breakpoint] = packLayout(boxes.map(({ id, box }) => entryAt(breakpoint, id, box)));
  }
  return layouts;
}

function overlaps(placed: GridBox, entry: GridBox, row: number): boolean {
  return (
    placed.x < entry.x + entry.w &&
    placed.x + placed.w > entry.x &&
    placed.y < row + entry.h &&
    placed.y + placed.h > row
  );
}

/**
 * Gives every entry the first row, from the top, where it overlaps none of the
 * entries placed before it; entries are placed in order of row, then column,
 * ties in input order. Columns and sizes stay. Returns copies in that order.
 */
export function packLayout<T extends GridBox>(entries: readonly T[]): T[] {
  const sorted = [...entries].sort((a, b) => a.y - b.y || a.x - b.x);
  const placed: T[] = [];
  for (const entry of sorted) {
    let y = entry.y;
    for (let row = 0; row < PACK_ROW_LIMIT; row++) {
      if (!placed.some((other) => overlaps(other, entry, row))) {
        y = row;
        break;
      }
    }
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
