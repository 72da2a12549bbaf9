import type { Layout } from "react-grid-layout";
import { describe, expect, it } from "vitest";
import { nudgeTile } from "./tileKeys";

const entry = (i: string, x: number, y: number, w = 2, h = 2) => ({
  i, x, y, w, h, minW: 1, minH: 1, maxW: 4, maxH: 4,
});
const boxes = (layout: Layout | null) =>
  layout && Object.fromEntries(layout.map(({ i, x, y, w, h }) => [i, [x, y, w, h]]));

// Four columns: a at the top left, b beside it, c under a.
const layout: Layout = [entry("a", 0, 0), entry("b", 2, 0), entry("c", 0, 2, 1, 1)];

describe("nudgeTile", () => {
  it.each([
    ["ArrowRight moves one column, pushing b down; c floats up", "a", "ArrowRight", false,
      { a: [1, 0, 2, 2], b: [2, 2, 2, 2], c: [0, 0, 1, 1] }],
    ["ArrowLeft stops at the first column", "a", "ArrowLeft", false,
      { a: [0, 0, 2, 2], b: [2, 0, 2, 2], c: [0, 2, 1, 1] }],
    ["ArrowRight stops at the last column", "b", "ArrowRight", false,
      { a: [0, 0, 2, 2], b: [2, 0, 2, 2], c: [0, 2, 1, 1] }],
    ["ArrowDown onto c swaps them", "a", "ArrowDown", false,
      { a: [0, 1, 2, 2], b: [2, 0, 2, 2], c: [0, 0, 1, 1] }],
    ["ArrowUp into open space floats back", "b", "ArrowUp", false,
      { a: [0, 0, 2, 2], b: [2, 0, 2, 2], c: [0, 2, 1, 1] }],
    ["Shift+ArrowRight widens into b, which moves down", "a", "ArrowRight", true,
      { a: [0, 0, 3, 2], b: [2, 2, 2, 2], c: [0, 2, 1, 1] }],
    ["Shift+ArrowRight never passes the last column", "b", "ArrowRight", true,
      { a: [0, 0, 2, 2], b: [2, 0, 2, 2], c: [0, 2, 1, 1] }],
    ["Shift+ArrowLeft stops at one column", "c", "ArrowLeft", true,
      { a: [0, 0, 2, 2], b: [2, 0, 2, 2], c: [0, 2, 1, 1] }],
    ["Shift+ArrowDown makes a taller and pushes c down", "a", "ArrowDown", true,
      { a: [0, 0, 2, 3], b: [2, 0, 2, 2], c: [0, 3, 1, 1] }],
  ])("%s", (_, id, key, resize, expected) => {
    expect(boxes(nudgeTile(layout, id, key, resize, 4))).toEqual(expected);
  });

  it.each([
    ["past a taller tile below", [entry("a", 0, 0, 2, 2), entry("d", 0, 2, 2, 3)], { a: [0, 3, 2, 2], d: [0, 0, 2, 3] }],
    ["past a wider tile below", [entry("a", 0, 0, 2, 1), entry("d", 0, 1, 4, 2)], { a: [0, 2, 2, 1], d: [0, 0, 4, 2] }],
    ["nowhere when nothing is below", [entry("a", 0, 0, 2, 2), entry("b", 2, 0, 2, 4)], { a: [0, 0, 2, 2], b: [2, 0, 2, 4] }],
  ])("ArrowDown moves a tile %s", (_, start, expected) => {
    expect(boxes(nudgeTile(start, "a", "ArrowDown", false, 4))).toEqual(expected);
  });

  it("keeps the height limit and ignores other keys and unknown tiles", () => {
    const tall = [entry("a", 0, 0, 2, 4)];
    expect(boxes(nudgeTile(tall, "a", "ArrowDown", true, 4))).toEqual({ a: [0, 0, 2, 4] });
    expect(nudgeTile(layout, "a", "Enter", false, 4)).toBeNull();
    expect(nudgeTile(layout, "zz", "ArrowUp", false, 4)).toBeNull();
  });
});
