import { expect, it } from "vitest";
import { screenOrder, type CellBox } from "./screenOrder";

const box = (id: string, top: number, left: number, height = 310): CellBox => ({
  id,
  top,
  left,
  bottom: top + height,
});

it("puts the visible cells first, each part row by row, left to right", () => {
  const boxes = [
    box("far-left", 1300, 0),
    box("top-right", 100, 600),
    box("below", 1000, 300),
    box("top-left", 100, 0),
    // Cut by the bottom edge: still visible.
    box("half-seen", 700, 300),
    // Scrolled past, above the band.
    box("above", -400, 0),
  ];
  expect(screenOrder(boxes, { top: 80, bottom: 800 })).toEqual({
    visible: ["top-left", "top-right", "half-seen"],
    hidden: ["above", "below", "far-left"],
  });
});

it("keeps the given order of cells at the same place", () => {
  const boxes = ["a", "b", "c"].map((id) => box(id, 0, 0, 0));
  expect(screenOrder(boxes, { top: 0, bottom: 0 })).toEqual({ visible: [], hidden: ["a", "b", "c"] });
});
