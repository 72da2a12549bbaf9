// Where tiles go when nobody drags them: a new tile takes the first free
// place among the tiles as the grid shows them, and "Arrange tiles" lays
// every tile out in rows in list order. Both read the grid as it stands on
// screen (packed and compacted at the current breakpoint), not the stored
// positions, which for tiles never dragged all still say row 0. No React.

import type { Layout } from "react-grid-layout";
import type { AppData, Tile } from "./appData";
import { COLUMNS, deriveLayout, readTileLayout, writeBackLayout, type BreakpointName, type GridBox } from "./layouts";
import { shownLayout } from "./tileKeys";

export interface TileSize {
  w: number;
  h: number;
}

/**
 * The cells taken, row by row, as bit masks over the columns. Rows are kept
 * in a map: a hand-edited document may put a tile at any row.
 */
class Occupancy {
  private readonly rows = new Map<number, number>();
  /** Rows above this one are full: no search needs to look there. */
  private firstOpenRow = 0;

  constructor(private readonly columns: number) {}

  private mask(x: number, w: number): number {
    return ((1 << w) - 1) << x;
  }

  fits(x: number, y: number, w: number, h: number): boolean {
    const mask = this.mask(x, w);
    for (let row = y; row < y + h; row++) {
      if (((this.rows.get(row) ?? 0) & mask) !== 0) return false;
    }
    return true;
  }

  take(box: GridBox): void {
    const x = Math.max(0, Math.min(box.x, this.columns - 1));
    const w = Math.max(1, Math.min(box.w, this.columns - x));
    const mask = this.mask(x, w);
    for (let row = box.y; row < box.y + box.h; row++) {
      this.rows.set(row, (this.rows.get(row) ?? 0) | mask);
    }
    const full = this.mask(0, this.columns);
    while (this.rows.get(this.firstOpenRow) === full) this.firstOpenRow++;
  }

  /** The first place, reading rows top to bottom and each row left to right,
   *  where a tile of `w` × `h` overlaps nothing taken. */
  firstFree(w: number, h: number): GridBox {
    // Finite: only finitely many rows hold anything, so a run of `h` empty
    // rows comes within that many rows.
    for (let y = this.firstOpenRow; ; y++) {
      for (let x = 0; x + w <= this.columns; x++) {
        if (this.fits(x, y, w, h)) return { x, y, w, h };
      }
    }
  }
}

function clampSize(size: TileSize, columns: number): TileSize {
  return {
    w: Math.max(1, Math.min(Math.round(size.w), columns)),
    h: Math.max(1, Math.round(size.h)),
  };
}

/**
 * Places tiles of the given sizes one after another, each at the first free
 * place (reading order) among the tiles of `layout` and those placed before
 * it. Widths are clamped to the columns. Returns one box per size, in order.
 */
export function placeAll(layout: readonly GridBox[], columns: number, sizes: readonly TileSize[]): GridBox[] {
  const taken = new Occupancy(columns);
  for (const box of layout) taken.take(box);
  return sizes.map((size) => {
    const { w, h } = clampSize(size, columns);
    const box = taken.firstFree(w, h);
    taken.take(box);
    return box;
  });
}

/** The first free place for one tile of `size` among the tiles of `layout`
 *  (the packed layout as shown, `columns` wide). */
export function firstFreePlace(layout: readonly GridBox[], columns: number, size: TileSize): GridBox {
  return placeAll(layout, columns, [size])[0];
}

/** The ids of the tiles on screen (`tiles/registry` `shownTileIds`): the
 *  others take no room. */
export type ShownIds = ReadonlySet<string>;

/** The layout the grid shows at `breakpoint`: the shown tiles' derived,
 *  packed entries, kept within the columns and compacted upwards. */
export function layoutOnScreen(data: AppData, breakpoint: BreakpointName, shown: ShownIds): Layout {
  const entries = deriveLayout(data.tiles, breakpoint).filter((entry) => shown.has(entry.i));
  return shownLayout(entries, COLUMNS[breakpoint]);
}

/**
 * New tiles with their `layout` set to the first free place, in order, among
 * the tiles of `data` as shown at `breakpoint`; each later one also avoids
 * the ones placed before it, so a list of them fills rows. A tile keeps its
 * own width in the record (a wider grid shows it whole); the place is found
 * for the width the grid shows now.
 */
export function placeNewTiles(
  data: AppData,
  fresh: readonly Tile[],
  breakpoint: BreakpointName,
  shown: ShownIds,
): Tile[] {
  if (fresh.length === 0) return [];
  const sizes = fresh.map((tile) => readTileLayout(tile.layout));
  const places = placeAll(layoutOnScreen(data, breakpoint, shown), COLUMNS[breakpoint], sizes);
  return fresh.map((tile, index) => ({
    ...tile,
    layout: { x: places[index].x, y: places[index].y, w: sizes[index].w, h: sizes[index].h },
  }));
}

/**
 * The tile list after "Arrange tiles": every shown tile, in list order, at
 * the first free place after those before it, with its size as shown
 * (clamped to the columns). Written back as a drag's positions are: exactly
 * x, y, w, h; tiles not shown stay as they are. Each tile lands where the
 * grid's own packing and compaction would put it, so the grid shows exactly
 * what is stored.
 */
export function arrangeTiles(data: AppData, breakpoint: BreakpointName, shown: ShownIds): Tile[] {
  const onScreen = new Map(layoutOnScreen(data, breakpoint, shown).map((entry) => [entry.i, entry]));
  const order = data.tiles.filter((tile) => onScreen.has(tile.id));
  const places = placeAll([], COLUMNS[breakpoint], order.map((tile) => onScreen.get(tile.id)!));
  return writeBackLayout(
    data.tiles,
    order.map((tile, index) => ({ i: tile.id, ...places[index] })),
  );
}

/** `tiles` with the layouts they had in `before` again, for the tiles that
 *  are in both; tiles added since keep theirs. */
export function restoreLayouts(tiles: readonly Tile[], before: readonly Tile[]): Tile[] {
  const layoutById = new Map(before.map((tile) => [tile.id, tile.layout]));
  return tiles.map((tile) => {
    const layout = layoutById.get(tile.id);
    return layout === undefined || layout === tile.layout ? tile : { ...tile, layout };
  });
}
