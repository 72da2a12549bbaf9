import { describe, expect, it } from "vitest";
import type { Tile } from "./appData";
import {
  breakpointForWidth,
  deriveLayouts,
  packLayout,
  readTileLayout,
  writeBackLayout,
  type BreakpointName,
  type GridBox,
} from "./layouts";

function tile(id: string, x: number, y: number, w: number, h: number): Tile {
  return { id, type: "rss", feedId: `feed-${id}`, layout: { x, y, w, h } };
}

/** Positions by tile id, so a table can state them compactly. */
function positions(tiles: Tile[], breakpoint: BreakpointName): Record<string, number[]> {
  const byId: Record<string, number[]> = {};
  for (const e of deriveLayouts(tiles)[breakpoint]) byId[e.i] = [e.x, e.y, e.w, e.h];
  return byId;
}

describe("breakpointForWidth", () => {
  it.each([
    [1201, "lg"],
    [1200, "md"],
    [997, "md"],
    [996, "sm"],
    [769, "sm"],
    [768, "xs"],
    [481, "xs"],
    [480, "xxs"],
    [0, "xxs"],
  ])("a grid %i px wide selects %s", (width, name) => {
    expect(breakpointForWidth(width)).toBe(name);
  });
});

describe("packLayout", () => {
  it.each<[string, GridBox[], number[]]>([
    [
      "a new tile at the origin goes below the row it shares, the older one keeps row 0",
      [
        { x: 0, y: 0, w: 2, h: 2 },
        { x: 2, y: 0, w: 2, h: 2 },
        { x: 4, y: 0, w: 2, h: 2 },
        { x: 0, y: 0, w: 2, h: 2 },
      ],
      [0, 0, 0, 2],
    ],
    [
      "a wider tile beside two stacked ones takes the free columns of row 0",
      [
        { x: 0, y: 0, w: 2, h: 2 },
        { x: 0, y: 0, w: 2, h: 2 },
        { x: 2, y: 0, w: 3, h: 2 },
      ],
      [0, 2, 0],
    ],
    [
      "a tile drops into a gap above tiles placed before it",
      [
        { x: 0, y: 0, w: 1, h: 1 },
        { x: 1, y: 1, w: 1, h: 1 },
        { x: 1, y: 5, w: 1, h: 1 },
      ],
      [0, 0, 1],
    ],
    [
      "a tall tile needs a band as high as itself",
      [
        { x: 0, y: 0, w: 1, h: 1 },
        { x: 0, y: 2, w: 1, h: 1 },
        { x: 0, y: 3, w: 1, h: 2 },
      ],
      [0, 1, 2],
    ],
  ])("%s", (_, boxes, rows) => {
    const entries = boxes.map((box, index) => ({ ...box, i: String(index) }));
    const packed = packLayout(entries);
    const rowById = Object.fromEntries(packed.map((e) => [e.i, e.y]));
    expect(entries.map((e) => rowById[e.i])).toEqual(rows);
    expect(packed.map(({ x, w, h }) => [x, w, h])).toEqual(
      [...entries].sort((a, b) => a.y - b.y || a.x - b.x).map(({ x, w, h }) => [x, w, h]),
    );
    expect(entries[0]).toEqual({ ...boxes[0], i: "0" });
  });

  // The rule as stated, row by row against every placed entry: slow, plain.
  function packByScanning(entries: (GridBox & { i: string })[]) {
    const placed: (GridBox & { i: string })[] = [];
    for (const e of [...entries].sort((a, b) => a.y - b.y || a.x - b.x)) {
      let y = e.y;
      for (let row = 0; row < 1000; row++) {
        const hit = placed.some(
          (p) => p.x < e.x + e.w && p.x + p.w > e.x && p.y < row + e.h && p.y + p.h > row,
        );
        if (!hit) {
          y = row;
          break;
        }
      }
      placed.push({ ...e, y });
    }
    return placed;
  }

  it("places exactly as the row-by-row rule, gaps, stacks and overflow included", () => {
    let seed = 7;
    const random = (n: number) => {
      seed = (seed * 1103515245 + 12345) % 2147483648;
      return seed % n;
    };
    for (let round = 0; round < 100; round++) {
      const count = 1 + random(60);
      const entries = Array.from({ length: count }, (_, index) => ({
        i: String(index),
        x: random(7),
        y: random(5) === 0 ? random(1200) : random(12),
        w: 1 + random(4),
        h: 1 + random(5),
      }));
      expect(packLayout(entries)).toEqual(packByScanning(entries));
    }
    // Past row 1000 nothing fits and entries keep their stored rows.
    const tall = Array.from({ length: 110 }, (_, i) => ({ i: String(i), x: 0, y: 3, w: 1, h: 10 }));
    expect(packLayout(tall)).toEqual(packByScanning(tall));
  });

  it("returns the entries sorted by stored row, then column, ties in input order", () => {
    const packed = packLayout([
      { i: "a", x: 3, y: 1, w: 1, h: 1 },
      { i: "b", x: 0, y: 1, w: 1, h: 1 },
      { i: "c", x: 0, y: 0, w: 1, h: 1 },
      { i: "d", x: 0, y: 1, w: 1, h: 1 },
    ]);
    expect(packed.map((e) => e.i)).toEqual(["c", "b", "d", "a"]);
  });
});

describe("deriveLayouts", () => {
  const tiles = [tile("a", 4, 0, 2, 2), tile("b", 0, 0, 5, 1), tile("c", 2, 3, 1, 3)];

  it.each<[BreakpointName, Record<string, number[]>]>([
    ["lg", { a: [4, 1, 2, 2], b: [0, 0, 5, 1], c: [2, 1, 1, 3] }],
    ["md", { a: [2, 1, 2, 2], b: [0, 0, 4, 1], c: [2, 3, 1, 3] }],
    ["sm", { a: [1, 1, 2, 2], b: [0, 0, 3, 1], c: [2, 3, 1, 3] }],
    ["xs", { a: [0, 0, 2, 2], b: [0, 2, 2, 1], c: [1, 3, 1, 3] }],
    ["xxs", { a: [0, 0, 1, 2], b: [0, 2, 1, 1], c: [0, 3, 1, 3] }],
  ])("clamps widths and columns at %s before packing", (breakpoint, expected) => {
    expect(positions(tiles, breakpoint)).toEqual(expected);
  });

  it("gives every entry the minimum 1 × 1 and the breakpoint's largest size", () => {
    const layouts = deriveLayouts([tile("a", 0, 0, 2, 2)]);
    expect(layouts.lg[0]).toMatchObject({ minW: 1, minH: 1, maxW: 6, maxH: 4 });
    expect(layouts.xs[0]).toMatchObject({ maxW: 2, maxH: 4 });
  });

  it("stacks every tile in column 0 at xxs, by stored row, equal rows in list order", () => {
    const stacked = [tile("late", 0, 4, 2, 1), tile("right", 3, 0, 1, 1), tile("left", 0, 0, 2, 2)];
    expect(positions(stacked, "xxs")).toEqual({
      right: [0, 0, 1, 1],
      left: [0, 1, 1, 2],
      late: [0, 3, 1, 1],
    });
  });
});

describe("readTileLayout", () => {
  it.each<[string, unknown, GridBox]>([
    ["a well-formed layout", { x: 3, y: 7, w: 1, h: 4 }, { x: 3, y: 7, w: 1, h: 4 }],
    ["no layout at all", undefined, { x: 0, y: 0, w: 2, h: 2 }],
    ["texts and nulls", { x: "1", y: null, w: "wide", h: 3 }, { x: 0, y: 0, w: 2, h: 3 }],
    ["fractions and negatives", { x: -2, y: 1.6, w: 0, h: -1 }, { x: 0, y: 2, w: 1, h: 1 }],
  ])("reads %s as whole grid units", (_, layout, expected) => {
    expect(readTileLayout(layout as Tile["layout"])).toEqual(expected);
  });
});

describe("writeBackLayout", () => {
  it("rebuilds reported layouts with exactly x, y, w, h and leaves the rest alone", () => {
    const shown: Tile = {
      ...tile("shown", 4, 0, 5, 2),
      extra: "kept",
      layout: { x: 4, y: 0, w: 5, h: 2, minW: 1 },
    };
    const hidden = tile("hidden", 1, 1, 1, 1);
    const tiles = [shown, hidden];

    const written = writeBackLayout(tiles, [{ i: "shown", x: 0, y: 2, w: 4, h: 2 }]);

    expect(written[0]).toEqual({ ...shown, layout: { x: 0, y: 2, w: 4, h: 2 } });
    expect(Object.keys(written[0].layout)).toEqual(["x", "y", "w", "h"]);
    expect(written[1]).toBe(hidden);
    expect(tiles[0].layout).toEqual({ x: 4, y: 0, w: 5, h: 2, minW: 1 });
  });
});
