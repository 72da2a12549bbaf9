// The order in which many tiles fetch at once (at start-up, after an
// import, on "Refresh all"): what the user sees first, then the rest, each
// part read as a page is, row by row, left to right.

/** Where a tile's cell is on screen (client pixels). */
export interface CellBox {
  id: string;
  top: number;
  left: number;
  bottom: number;
}

/** The visible band of the scrolling area (client pixels). */
export interface VisibleBand {
  top: number;
  bottom: number;
}

function inBand(box: CellBox, band: VisibleBand): boolean {
  return box.top < band.bottom && box.bottom > band.top;
}

/** Cell ids in reading order, split into those on screen and the rest. */
export interface ScreenOrder<T = string> {
  visible: T[];
  hidden: T[];
}

/**
 * The ids of the visible cells and of the others, each group by its top edge
 * and then its left edge; cells at the same place keep their given order.
 */
export function screenOrder(boxes: readonly CellBox[], band: VisibleBand): ScreenOrder {
  const reading = (a: CellBox, b: CellBox) => a.top - b.top || a.left - b.left;
  const ids = (list: CellBox[]) => list.sort(reading).map((box) => box.id);
  return {
    visible: ids(boxes.filter((box) => inBand(box, band))),
    hidden: ids(boxes.filter((box) => !inBand(box, band))),
  };
}
