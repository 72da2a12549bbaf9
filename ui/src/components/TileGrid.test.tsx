import { act, cleanup, fireEvent, screen } from "@testing-library/react";
import type { ReactElement } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feed, Tile } from "../model/appData";
import TileGrid from "./TileGrid";
import { render, storesWithoutOffsets } from "../testing/render";
import { settle } from "../testing/settle";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

// jsdom lays nothing out: give the grid a measured width (1300 px: six
// columns of 205 px) and cells an offset parent so drags can be computed.
const GRID_WIDTH = 1300;
const COLUMN_STEP = 215;

const feeds: Feed[] = ["a", "b", "c"].map((id) => ({ id, title: `Feed ${id}`, url: `https://${id}.test/rss` }));

function tile(id: string, feedId: string, x: number, y: number): Tile {
  return { id, type: "rss", feedId, layout: { x, y, w: 2, h: 2 }, style: {}, displayMode: "compact" };
}

const tiles = [tile("tile-a", "a", 0, 0), tile("tile-b", "b", 2, 0), tile("tile-x", "missing", 4, 0)];

function showGrid(list: Tile[] = tiles) {
  const onUpdateTiles = vi.fn();
  const view = render(<TileGrid tiles={list} feeds={feeds} watches={[]} onUpdateTiles={onUpdateTiles} />);
  return { ...view, onUpdateTiles };
}

function header(title: string): HTMLElement {
  return Array.from(document.querySelectorAll<HTMLElement>(".tile-header")).find(
    (element) => element.textContent === title,
  )!;
}

/** Presses on an element, moves the pointer by dx, dy in steps and releases. */
function drag(element: HTMLElement, dx: number, dy: number) {
  fireEvent.mouseDown(element, { button: 0, clientX: 50, clientY: 20 });
  for (const step of [0.25, 0.5, 1]) {
    fireEvent.mouseMove(document, { clientX: 50 + dx * step, clientY: 20 + dy * step });
  }
  fireEvent.mouseUp(document, { clientX: 50 + dx, clientY: 20 + dy });
}

const fetchesOf = (feedId: string) =>
  invoke.mock.calls.filter(([command, args]) => command === "fetch_rss_feed" && args.feedId === feedId);

beforeEach(() => {
  invoke.mockReset();
  invoke.mockReturnValue(new Promise(() => {}));
  const measure = window.getComputedStyle.bind(window);
  vi.spyOn(window, "getComputedStyle").mockImplementation((element, pseudo) => {
    const style = measure(element, pseudo);
    if (!element.classList.contains("tile-grid")) return style;
    return new Proxy(style, {
      get: (target, key) => (key === "width" ? `${GRID_WIDTH}px` : Reflect.get(target, key)),
    });
  });
  vi.spyOn(HTMLElement.prototype, "offsetParent", "get").mockImplementation(function (this: HTMLElement) {
    return this.parentElement;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
  window.innerWidth = 1024;
});

describe("cells", () => {
  it("gives a cell to each tile whose feed exists, in list order", () => {
    const { container } = showGrid();
    const cells = container.querySelectorAll(".layout > .grid-item");
    expect(Array.from(cells, (cell) => cell.querySelector("h3")!.textContent)).toEqual(["Feed a", "Feed b"]);
  });
});

describe("write-back", () => {
  it("writes every shown tile's position once a drag by the header ends", () => {
    const { onUpdateTiles } = showGrid();
    drag(header("Feed a"), 2 * COLUMN_STEP, 0);

    expect(onUpdateTiles).toHaveBeenCalledOnce();
    const [written] = onUpdateTiles.mock.calls[0] as [Tile[]];
    expect(written.map((t) => [t.id, t.layout])).toEqual([
      ["tile-a", { x: 2, y: 0, w: 2, h: 2 }],
      ["tile-b", { x: 2, y: 2, w: 2, h: 2 }],
      ["tile-x", { x: 4, y: 0, w: 2, h: 2 }],
    ]);
    expect(written[2]).toBe(tiles[2]);
  });

  it("writes the new size once a resize from the corner ends, pushing tiles below aside", () => {
    const { onUpdateTiles, container } = showGrid([tiles[0], tile("tile-b", "b", 0, 2)]);
    drag(container.querySelector<HTMLElement>(".react-resizable-handle")!, COLUMN_STEP, 160);
    expect(onUpdateTiles).toHaveBeenCalledOnce();
    const [written] = onUpdateTiles.mock.calls[0] as [Tile[]];
    expect(written.map((t) => t.layout)).toEqual([
      { x: 0, y: 0, w: 3, h: 3 },
      { x: 0, y: 3, w: 2, h: 2 },
    ]);
  });

  it("writes the unchanged positions back after a press and release on the header", () => {
    const { onUpdateTiles } = showGrid();
    drag(header("Feed a"), 0, 0);
    expect(onUpdateTiles).toHaveBeenCalledOnce();
    const [written] = onUpdateTiles.mock.calls[0] as [Tile[]];
    expect(written.map((t) => t.layout)).toEqual(tiles.map((t) => t.layout));
  });

  it("starts no drag outside the header", () => {
    const { onUpdateTiles } = showGrid();
    drag(document.querySelector<HTMLElement>(".tile-content")!, 2 * COLUMN_STEP, 0);
    expect(onUpdateTiles).not.toHaveBeenCalled();
  });

  it.each([
    [768, false],
    [769, true],
  ])("in a window %i px wide, dragging is enabled: %s", (width, enabled) => {
    window.innerWidth = width;
    const { onUpdateTiles, container } = showGrid();
    drag(header("Feed a"), 2 * COLUMN_STEP, 0);
    expect(onUpdateTiles).toHaveBeenCalledTimes(enabled ? 1 : 0);
    const cell = container.querySelector(".grid-item")!;
    expect(cell.classList.contains("react-resizable-hide")).toBe(!enabled);
  });
});

describe("keyboard", () => {
  const layoutsOf = (onUpdateTiles: ReturnType<typeof vi.fn>, call: number) =>
    (onUpdateTiles.mock.calls[call][0] as Tile[]).map((t) => [t.id, t.layout]);

  it("moves a tile one cell per arrow from its focusable header and writes back like a drag", () => {
    const { onUpdateTiles } = showGrid();
    const handle = header("Feed a");
    expect(handle.tabIndex).toBe(0);
    expect(handle.getAttribute("role")).toBe("group");
    expect(handle.getAttribute("aria-label")).toBe("Feed a");

    fireEvent.keyDown(handle, { key: "ArrowRight" });
    // Tile b is in the way and moves below, as it does under a drag.
    expect(layoutsOf(onUpdateTiles, 0)).toEqual([
      ["tile-a", { x: 1, y: 0, w: 2, h: 2 }],
      ["tile-b", { x: 2, y: 2, w: 2, h: 2 }],
      ["tile-x", { x: 4, y: 0, w: 2, h: 2 }],
    ]);
  });

  it("resizes with Shift+arrows within the limits of a resize, and writes nothing at a limit", () => {
    const { onUpdateTiles } = showGrid([tiles[0], tile("tile-b", "b", 0, 2)]);
    fireEvent.keyDown(header("Feed a"), { key: "ArrowDown", shiftKey: true });
    expect(layoutsOf(onUpdateTiles, 0)).toEqual([
      ["tile-a", { x: 0, y: 0, w: 2, h: 3 }],
      ["tile-b", { x: 0, y: 3, w: 2, h: 2 }],
    ]);

    onUpdateTiles.mockClear();
    fireEvent.keyDown(header("Feed b"), { key: "ArrowLeft" });
    fireEvent.keyDown(header("Feed a"), { key: "ArrowUp" });
    expect(onUpdateTiles).not.toHaveBeenCalled();
    fireEvent.keyDown(header("Feed b"), { key: "ArrowUp", shiftKey: true });
    expect(layoutsOf(onUpdateTiles, 0)[1]).toEqual(["tile-b", { x: 0, y: 2, w: 2, h: 1 }]);
  });

  it("leaves keys alone on the refresh button, and everywhere in a narrow window", async () => {
    invoke.mockResolvedValue([]);
    const { onUpdateTiles } = showGrid();
    const [refresh] = await screen.findAllByRole("button", { name: "Refresh" });
    fireEvent.keyDown(refresh, { key: "ArrowRight" });
    fireEvent.keyDown(document.querySelector(".tile-content")!, { key: "ArrowRight" });
    expect(onUpdateTiles).not.toHaveBeenCalled();
    cleanup();

    window.innerWidth = 768;
    const narrow = showGrid();
    fireEvent.keyDown(header("Feed a"), { key: "ArrowRight" });
    expect(narrow.onUpdateTiles).not.toHaveBeenCalled();
    await settle();
  });
});

describe("re-creation", () => {
  const renderWith = (rerender: (ui: ReactElement) => void, list: Tile[]) =>
    rerender(<TileGrid tiles={list} feeds={feeds} watches={[]} onUpdateTiles={vi.fn()} />);
  const answerWithTitles = () =>
    invoke.mockImplementation((_, { feedId }) =>
      Promise.resolve([{ id: "1", feedId, title: `Kept ${feedId}`, link: "", pubDate: "", pubDateRaw: null }]),
    );
  const elapse = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));

  it("keeps every tile's entries and timer when the tile count changes; only a new tile fetches", async () => {
    vi.useFakeTimers();
    answerWithTitles();
    const { rerender } = render(
      <TileGrid tiles={tiles} feeds={feeds} watches={[]} onUpdateTiles={vi.fn()} />,
      { stores: storesWithoutOffsets() },
    );
    await elapse(0);
    expect([fetchesOf("a"), fetchesOf("b")].map((calls) => calls.length)).toEqual([1, 1]);

    await elapse(20 * 60_000);
    renderWith(rerender, [...tiles, tile("tile-c", "c", 0, 4)]);
    expect(screen.getByText("Kept a")).toBeTruthy();
    await elapse(0);
    expect([fetchesOf("a"), fetchesOf("b"), fetchesOf("c")].map((calls) => calls.length)).toEqual([1, 1, 1]);

    // The rebuilt tiles' timers still run from their creation (30 min), the
    // new tile's from its own.
    await elapse(10 * 60_000);
    expect([fetchesOf("a"), fetchesOf("b"), fetchesOf("c")].map((calls) => calls.length)).toEqual([2, 2, 1]);
    await elapse(20 * 60_000);
    expect(fetchesOf("c")).toHaveLength(2);
  });

  it("shows a second tile of a feed with the stored entries and shares the feed's fetches", async () => {
    answerWithTitles();
    const { rerender } = showGrid();
    await screen.findByText("Kept a");

    renderWith(rerender, [...tiles, tile("tile-new", "a", 0, 4)]);
    expect(screen.getAllByText("Kept a")).toHaveLength(2);
    renderWith(rerender, tiles);
    await settle();
    expect(screen.getByText("Kept a")).toBeTruthy();
    expect(fetchesOf("a")).toHaveLength(1);
  });
});

describe("on screen", () => {
  // jsdom lays nothing out: a cell's box is read from the translation the
  // grid gives it.
  function placeCellsByTransform() {
    const measure = HTMLElement.prototype.getBoundingClientRect;
    vi.spyOn(HTMLElement.prototype, "getBoundingClientRect").mockImplementation(function (this: HTMLElement) {
      const moved = /translate\((\d+)px, *(\d+)px\)/.exec(this.style.transform);
      if (!this.dataset.tileId || !moved) return measure.call(this);
      const [left, top] = [Number(moved[1]), Number(moved[2])];
      return DOMRect.fromRect({ x: left, y: top, width: 200, height: 310 });
    });
  }

  it("starts the tiles' first fetches in reading order, whatever the list order", async () => {
    placeCellsByTransform();
    showGrid([tile("tile-low", "a", 0, 4), tile("tile-right", "b", 2, 0), tile("tile-left", "c", 0, 0)]);
    await act(async () => {});
    expect(invoke.mock.calls.map(([, args]) => args.feedId)).toEqual(["c", "b", "a"]);
  });

  it("empties the lists of tiles far from view and keeps their headers and unread counts", async () => {
    const observers: { notify: (entries: IntersectionObserverEntry[]) => void; cells: Element[] }[] = [];
    vi.stubGlobal(
      "IntersectionObserver",
      class {
        cells: Element[] = [];
        constructor(notify: (entries: IntersectionObserverEntry[]) => void) {
          observers.push({ notify, cells: this.cells });
        }
        observe(cell: Element) {
          this.cells.push(cell);
        }
        disconnect() {}
      },
    );
    const near = (ids: string[]) =>
      act(() => {
        const { notify, cells } = observers[observers.length - 1];
        notify(
          cells.map((target) => ({
            target,
            isIntersecting: ids.includes((target as HTMLElement).dataset.tileId!),
          })) as unknown as IntersectionObserverEntry[],
        );
      });
    invoke.mockImplementation((_, { feedId }) =>
      Promise.resolve([{ id: "1", feedId, title: `Entry of ${feedId}`, link: `https://${feedId}.test/1`, pubDate: "", pubDateRaw: null, read: false }]),
    );
    showGrid();
    await settle();
    expect(document.querySelectorAll(".item-list")).toHaveLength(0);
    expect(document.querySelectorAll(".unread-count")).toHaveLength(2);

    await near(["tile-a"]);
    expect(screen.getByText("Entry of a")).toBeTruthy();
    expect(screen.queryByText("Entry of b")).toBeNull();
    expect(screen.getByRole("heading", { name: "Feed b" })).toBeTruthy();

    await near(["tile-b"]);
    expect(screen.queryByText("Entry of a")).toBeNull();
    expect(screen.getByText("Entry of b")).toBeTruthy();
    vi.unstubAllGlobals();
  });
});

