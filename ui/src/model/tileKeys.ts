// Moving and resizing a tile with the arrow keys: one grid cell per key, by
// the same rules a drag or a resize from the corner follows, so a keyboard
// user ends up with the layout a mouse user would.

import type { Layout, LayoutItem } from "react-grid-layout";
import { cloneLayout, correctBounds, moveElement, verticalCompactor } from "react-grid-layout/core";

const STEPS: Readonly<Record<string, readonly [number, number]>> = {
  ArrowLeft: [-1, 0],
  ArrowRight: [1, 0],
  ArrowUp: [0, -1],
  ArrowDown: [0, 1],
};

/** Whether the key is one that moves or resizes a tile. */
export function isTileKey(key: string): boolean {
  return key in STEPS;
}

/**
 * The layout the grid shows for `entries` (one breakpoint's derived layout,
 * only the tiles that have a cell): kept within the columns, then compacted
 * upwards, as the grid itself does with the layout it is given.
 */
export function shownLayout(entries: Layout, columns: number): Layout {
  return verticalCompactor.compact(correctBounds(cloneLayout(entries), { cols: columns }), columns);
}

function clamp(value: number, least: number, most: number): number {
  return Math.max(least, Math.min(most, value));
}

/**
 * The complete layout after one arrow key on tile `id`: Shift (`resize`)
 * makes it one cell wider, narrower, taller or shorter, otherwise it moves by
 * one cell. Sizes stay within the entry's limits and the columns, positions
 * within the columns; tiles in the way move aside and everything floats up,
 * as after a drag. Null when the key is not an arrow or the tile is not in
 * the layout; a layout equal to the input when the tile is at a limit.
 */
export function nudgeTile(
  layout: Layout,
  id: string,
  key: string,
  resize: boolean,
  columns: number,
): Layout | null {
  const step = STEPS[key];
  const original = layout.find((entry) => entry.i === id);
  if (!step || !original) return null;
  const [dx, dy] = step;
  const working = cloneLayout(layout);
  const item = working.find((entry) => entry.i === id) as LayoutItem;

  if (resize) {
    item.w = clamp(item.w + dx, item.minW ?? 1, Math.min(item.maxW ?? columns, columns - item.x));
    item.h = clamp(item.h + dy, item.minH ?? 1, item.maxH ?? Infinity);
    return verticalCompactor.compact(working, columns);
  }
  const x = clamp(item.x + dx, 0, columns - item.w);
  if (dy <= 0) return moveTo(working, id, x, Math.max(0, item.y + dy), columns);
  // One row down lands on the tile below, which stays put when it is taller
  // than one row, and the tile floats back up. A mouse user drags on until
  // the tiles trade places; so does the key: the nearest row down where the
  // tile ends lower than it was.
  const bottom = Math.max(...layout.map((entry) => entry.y + entry.h));
  for (let y = item.y + 1; y <= bottom; y++) {
    const next = moveTo(cloneLayout(layout), id, x, y, columns);
    if ((next.find((entry) => entry.i === id) as LayoutItem).y > original.y) return next;
  }
  return moveTo(working, id, x, item.y, columns);
}

function moveTo(layout: Layout, id: string, x: number, y: number, columns: number): Layout {
  const item = layout.find((entry) => entry.i === id) as LayoutItem;
  const moved = moveElement(layout, item, x, y, true, false, "vertical", columns, false);
  return verticalCompactor.compact(moved, columns);
}
