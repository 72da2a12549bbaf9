import { describe, expect, it } from "vitest";
import type { AppData, Tile } from "./appData";
import { newCombinedTile } from "../tiles/combined/record";
import { TILE_KINDS, shownTileIds } from "../tiles/registry";
import { BREAKPOINT_NAMES, COLUMNS, type BreakpointName, type GridBox } from "./layouts";
import { arrangeTiles, firstFreePlace, layoutOnScreen, placeNewTiles, restoreLayouts } from "./placement";

const box = (x: number, y: number, w: number, h: number): GridBox => ({ x, y, w, h });

function feedTile(id: string, layout: GridBox): Tile {
  return { id, type: "rss", feedId: `feed-${id}`, layout: { ...layout }, style: {}, displayMode: "compact" };
}

function dataOf(tiles: Tile[]): AppData {
  return {
    feeds: tiles.filter((t) => t.type !== "market").map((t) => ({ id: String(t.feedId), title: t.id, url: "https://x.test/" })),
    watches: tiles.filter((t) => t.type === "market").map((t) => ({ id: String(t.watchId), name: t.id })),
    tiles,
  };
}

// The grid shows what the tile kinds say has something to show.
const shownIn = (data: AppData) => shownTileIds(TILE_KINDS, data);

/** Boxes by tile id as the grid shows them, for compact expectations. */
function onScreen(data: AppData, breakpoint: BreakpointName): Record<string, number[]> {
  const byId: Record<string, number[]> = {};
  for (const e of layoutOnScreen(data, breakpoint, shownIn(data))) byId[e.i] = [e.x, e.y, e.w, e.h];
  return byId;
}

// A small seeded generator, so a failing layout can be found again.
function random(seed: number): (below: number) => number {
  let state = seed;
  return (below) => {
    state = (state * 1103515245 + 12345) % 2 ** 31;
    return state % below;
  };
}

function randomTiles(next: (below: number) => number): Tile[] {
  return Array.from({ length: 1 + next(12) }, (_, n) =>
    feedTile(`t${n}`, box(next(7), next(3) === 0 ? next(9) : 0, 1 + next(6), 1 + next(4))),
  );
}

describe("firstFreePlace", () => {
  it.each<[string, GridBox[], number, [number, number], GridBox]>([
    ["an empty grid: the top-left corner", [], 4, [2, 2], box(0, 0, 2, 2)],
    ["beside a tile in the first row", [box(0, 0, 2, 2)], 4, [2, 2], box(2, 0, 2, 2)],
    ["a full first band: the next row", [box(0, 0, 2, 2), box(2, 0, 2, 2)], 4, [2, 2], box(0, 2, 2, 2)],
    ["a gap left of a tile", [box(2, 0, 2, 2), box(0, 2, 4, 1)], 4, [2, 2], box(0, 0, 2, 2)],
    ["a gap too narrow is passed over", [box(0, 0, 3, 1), box(0, 1, 1, 1)], 4, [2, 1], box(1, 1, 2, 1)],
    ["a gap too short is passed over", [box(0, 0, 2, 1), box(2, 0, 2, 3), box(0, 2, 2, 1)], 4, [2, 2], box(0, 3, 2, 2)],
    ["a tile wider than the grid is narrowed to it", [box(0, 0, 1, 1)], 2, [3, 2], box(0, 1, 2, 2)],
    ["a single column stacks", [box(0, 0, 1, 2), box(0, 2, 1, 2)], 1, [2, 2], box(0, 4, 1, 2)],
    ["a tile far below leaves the top free", [box(0, 900, 6, 2)], 6, [3, 2], box(0, 0, 3, 2)],
  ])("%s", (_, layout, columns, [w, h], expected) => {
    expect(firstFreePlace(layout, columns, { w, h })).toEqual(expected);
  });
});

describe("placeNewTiles", () => {
  it.each([
    ["takes room while one of its feeds exists", ["feed-1", "gone"], { x: 0, y: 3 }],
    ["takes none once all its feeds are gone", ["gone"], { x: 0, y: 0 }],
  ])("a combined tile %s", (_, feedIds, place) => {
    const data: AppData = {
      feeds: [{ id: "feed-1", title: "One", url: "https://one.test/" }],
      watches: [],
      tiles: [newCombinedTile("tile-c", "Mixed", feedIds)],
    };
    const [placed] = placeNewTiles(data, [feedTile("n", box(0, 0, 2, 2))], "md", shownIn(data));
    expect(placed.layout).toMatchObject(place);
  });

  // Three tiles never dragged: stored at row 0, shown as a column at the left.
  const stacked = ["a", "b", "c"].map((id) => feedTile(id, box(0, 0, 2, 2)));
  const fresh = ["n1", "n2", "n3"].map((id) => feedTile(id, box(0, 0, 2, 2)));

  it.each<[BreakpointName, number[][]]>([
    ["lg", [[2, 0], [4, 0], [2, 2]]],
    ["md", [[2, 0], [2, 2], [2, 4]]],
    ["sm", [[0, 6], [0, 8], [0, 10]]],
    ["xs", [[0, 6], [0, 8], [0, 10]]],
    ["xxs", [[0, 6], [0, 8], [0, 10]]],
  ])("at %s fills the free places among the tiles as shown, in order", (breakpoint, places) => {
    const placed = placeNewTiles(dataOf(stacked), fresh, breakpoint, shownIn(dataOf(stacked)));
    expect(placed.map((t) => [t.layout.x, t.layout.y])).toEqual(places);
    // The record keeps the tile's own size; the grid narrows it where needed.
    expect(placed.every((t) => t.layout.w === 2 && t.layout.h === 2)).toBe(true);
    // And the grid shows each where it was placed, the others where they were.
    const after = dataOf([...stacked, ...placed]);
    const shown = onScreen(after, breakpoint);
    expect(shown).toMatchObject(onScreen(dataOf(stacked), breakpoint));
    placed.forEach((t, n) => expect(shown[t.id].slice(0, 2)).toEqual(places[n]));
  });

  it("lets tiles without a feed take no room, and keeps the new tiles' other keys", () => {
    const orphan = { ...feedTile("gone", box(0, 0, 6, 4)), feedId: "nobody" };
    const data = { ...dataOf(stacked.slice(0, 1)), tiles: [orphan, stacked[0]] };
    const [placed] = placeNewTiles(data, [{ ...fresh[0], pinned: true }], "lg", shownIn(data));
    expect(placed).toEqual({ ...fresh[0], pinned: true, layout: { x: 2, y: 0, w: 2, h: 2 } });
  });

  it("places two hundred imported tiles in rows of three at six columns", () => {
    const many = Array.from({ length: 200 }, (_, n) => feedTile(`i${n}`, box(0, 0, 2, 2)));
    const placed = placeNewTiles(dataOf([]), many, "lg", shownIn(dataOf([])));
    expect(placed.slice(0, 4).map((t) => [t.layout.x, t.layout.y])).toEqual([[0, 0], [2, 0], [4, 0], [0, 2]]);
    expect(placed[199].layout).toMatchObject({ x: 2, y: 132 });
  });
});

describe("arrangeTiles", () => {
  it("packs the shown tiles in rows in list order, keeping sizes, clamped to the columns", () => {
    const tiles = [
      feedTile("a", box(4, 6, 2, 1)),
      feedTile("b", box(0, 0, 6, 2)),
      { ...feedTile("x", box(0, 0, 2, 2)), feedId: "nobody" },
      feedTile("c", box(2, 9, 1, 3)),
      feedTile("d", box(0, 3, 3, 2)),
    ];
    const data = dataOf(tiles);
    data.feeds = data.feeds.filter((f) => f.id !== "nobody");
    const arranged = arrangeTiles(data, "md", shownIn(data));
    expect(arranged.map((t) => [t.id, t.layout])).toEqual([
      ["a", { x: 0, y: 0, w: 2, h: 1 }],
      ["b", { x: 0, y: 1, w: 4, h: 2 }],
      ["x", { x: 0, y: 0, w: 2, h: 2 }],
      ["c", { x: 0, y: 3, w: 1, h: 3 }],
      ["d", { x: 1, y: 3, w: 3, h: 2 }],
    ]);
    // The orphan record is the same object: nothing about it changed.
    expect(arranged[2]).toBe(tiles[2]);
  });

  it.each(BREAKPOINT_NAMES)("at %s gives a layout the grid shows exactly as stored", (breakpoint) => {
    for (let seed = 1; seed <= 40; seed++) {
      const data = dataOf(randomTiles(random(seed)));
      const arranged = arrangeTiles(data, breakpoint, shownIn(data));
      const stored = Object.fromEntries(arranged.map((t) => [t.id, [t.layout.x, t.layout.y, t.layout.w, t.layout.h]]));
      expect(onScreen({ ...data, tiles: arranged }, breakpoint), `seed ${seed}`).toEqual(stored);
      expect(arranged.every((t) => t.layout.w <= COLUMNS[breakpoint])).toBe(true);
    }
  });

  it("puts tiles of one size in rows in list order", () => {
    const tiles = ["a", "b", "c", "d", "e"].map((id, n) => feedTile(id, box(n % 2, 9 - n, 2, 2)));
    expect(arrangeTiles(dataOf(tiles), "md", shownIn(dataOf(tiles))).map((t) => [t.layout.x, t.layout.y])).toEqual([
      [0, 0],
      [2, 0],
      [0, 2],
      [2, 2],
      [0, 4],
    ]);
  });

  it("is undone by restoring the layouts from before, keeping tiles added since", () => {
    const tiles = [feedTile("a", box(2, 0, 2, 2)), { ...feedTile("b", box(0, 0, 2, 2)), layout: { x: 0, y: 0, w: 2, h: 2, z: 1 } }];
    const arranged = arrangeTiles(dataOf(tiles), "lg", shownIn(dataOf(tiles)));
    const added = feedTile("n", box(4, 0, 2, 2));
    expect(restoreLayouts([...arranged, added], tiles)).toEqual([...tiles, added]);
  });
});
