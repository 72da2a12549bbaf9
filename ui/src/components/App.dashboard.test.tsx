import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { UNDO_ARRANGE_MS } from "../hooks/useTileArrangement";
import App from "./App";
import { pending } from "../testing/pending";
import { render } from "../testing/render";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

// Whole-page steps with the grid built again at every new tile take longer
// than one component's.
vi.setConfig({ testTimeout: 20_000 });

// jsdom lays nothing out: the main area and the grid are 1300 px wide, six
// columns (lg).
const WIDTH = 1300;
let now = 1_700_000_000_000;

type Handler = (args: Record<string, unknown>) => Promise<unknown>;

function host(stored: unknown, handlers: Record<string, Handler> = {}) {
  invoke.mockImplementation((command: string, args: Record<string, unknown>) => {
    if (command === "load_app_data") return Promise.resolve(JSON.stringify(stored));
    if (command === "save_app_data") return Promise.resolve(null);
    return handlers[command]?.(args) ?? Promise.resolve([]);
  });
}

const calls = (command: string) => invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args);
const saved = () => JSON.parse(calls("save_app_data").at(-1)!.data as string);
const layouts = () => saved().tiles.map((tile: { layout: object }) => tile.layout);

async function start(stored: unknown, handlers: Record<string, Handler> = {}) {
  host(stored, handlers);
  render(<App />);
  await waitFor(() => expect(calls("save_app_data")).toHaveLength(1));
}

const feed = (id: string, extra = {}) => ({ id, title: id, url: `https://${id}.test/rss`, refreshInterval: 30, ...extra });
const feedTile = (id: string, feedId: string, x: number, y: number) => ({
  id,
  type: "rss",
  feedId,
  layout: { x, y, w: 2, h: 2 },
  style: {},
  displayMode: "compact",
});

function header(title: string): HTMLElement {
  return screen.getByRole("group", { name: title });
}

beforeEach(() => {
  invoke.mockReset();
  now += 1_000_000;
  vi.spyOn(Date, "now").mockImplementation(() => now++);
  vi.spyOn(console, "error").mockImplementation(() => {});
  const measure = window.getComputedStyle.bind(window);
  vi.spyOn(window, "getComputedStyle").mockImplementation((element, pseudo) => {
    const style = measure(element, pseudo);
    if (!element.classList.contains("tile-grid")) return style;
    return new Proxy(style, { get: (target, key) => (key === "width" ? `${WIDTH}px` : Reflect.get(target, key)) });
  });
  vi.spyOn(HTMLElement.prototype, "clientWidth", "get").mockImplementation(function (this: HTMLElement) {
    return this.classList.contains("app-main") ? WIDTH : 0;
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("new tiles", () => {
  it("fill the rows of the grid as shown, from an empty dashboard on, each feed named by itself", async () => {
    await start({ feeds: [], watches: [], tiles: [] }, {
      discover_feeds: ({ url }) => Promise.resolve([{ title: `Own ${String(url).slice(8, 10)}`, url, type: "application/rss+xml" }]),
    });
    const user = userEvent.setup({ delay: null });
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    for (const name of ["f1", "f2", "f3", "f4"]) {
      fireEvent.change(screen.getByLabelText("RSS Feed URL *"), { target: { value: `https://${name}.test/rss` } });
      await user.click(screen.getByRole("button", { name: "Add Feed" }));
      await waitFor(() => expect(saved().feeds).toHaveLength(Number(name[1])));
    }
    expect(saved().feeds.map((f: { title: string }) => f.title)).toEqual(["Own f1", "Own f2", "Own f3", "Own f4"]);
    expect(layouts()).toEqual([
      { x: 0, y: 0, w: 2, h: 2 },
      { x: 2, y: 0, w: 2, h: 2 },
      { x: 4, y: 0, w: 2, h: 2 },
      { x: 0, y: 2, w: 2, h: 2 },
    ]);

    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));
    await user.click(screen.getByRole("button", { name: "📈 Market Watch" }));
    await user.click(screen.getByRole("button", { name: "Crypto" }));
    expect(layouts().at(-1)).toEqual({ x: 2, y: 2, w: 3, h: 2 });
  });
});

describe("Arrange tiles", () => {
  const stored = {
    feeds: [feed("a"), feed("b"), feed("c")],
    watches: [],
    tiles: [feedTile("tile-a", "a", 4, 5), feedTile("tile-b", "b", 0, 0), feedTile("tile-c", "c", 0, 9)],
  };

  it("lays the tiles out in list order, saved once, and Undo puts them back", async () => {
    await start(stored);
    const user = userEvent.setup({ delay: null });
    await user.click(screen.getByRole("button", { name: "Arrange tiles" }));
    expect(calls("save_app_data")).toHaveLength(2);
    expect(layouts()).toEqual([
      { x: 0, y: 0, w: 2, h: 2 },
      { x: 2, y: 0, w: 2, h: 2 },
      { x: 4, y: 0, w: 2, h: 2 },
    ]);
    const notice = screen.getByText("Tiles arranged.").closest<HTMLElement>(".notice")!;
    expect(notice.getAttribute("role")).toBe("status");
    await user.click(within(notice).getByRole("button", { name: "Undo" }));
    expect(calls("save_app_data")).toHaveLength(3);
    expect(saved().tiles).toEqual(stored.tiles);
    expect(screen.queryByText("Tiles arranged.")).toBeNull();
  });

  it("offers Undo for ten seconds", async () => {
    const timers = vi.spyOn(window, "setTimeout");
    await start(stored);
    fireEvent.click(screen.getByRole("button", { name: "Arrange tiles" }));
    const offer = timers.mock.calls.filter(([, delay]) => delay === UNDO_ARRANGE_MS).at(-1)!;
    expect(UNDO_ARRANGE_MS).toBe(10_000);
    expect(screen.getByText("Tiles arranged.")).toBeTruthy();
    act(() => (offer[0] as () => void)());
    expect(screen.queryByText("Tiles arranged.")).toBeNull();
  });
});

describe("Tile settings", () => {
  const stored = {
    feeds: [feed("typo"), feed("b")],
    watches: [{ id: "watch-1", name: "Tech", symbols: ["AAPL"], refreshInterval: 5 }],
    tiles: [
      feedTile("tile-a", "typo", 0, 0),
      feedTile("tile-b", "b", 2, 0),
      { ...feedTile("tile-w", "", 2, 2), feedId: undefined, type: "market", watchId: "watch-1" },
    ],
  };

  it("fixes a failing feed's address from its error view; only that tile fetches again", async () => {
    const fixed = pending<unknown>();
    await start(stored, {
      fetch_rss_feed: ({ url }) =>
        String(url).includes("typo")
          ? Promise.reject("Failed to fetch feed: not found")
          : String(url).includes("fixed")
            ? fixed.promise
            : Promise.resolve([]),
    });
    await screen.findByText("Failed to fetch feed");
    const before = calls("fetch_rss_feed").length;
    const user = userEvent.setup({ delay: null });
    await user.click(within(header("typo")).getByRole("button", { name: "Tile settings" }));
    expect(document.querySelector(".app-main")!.hasAttribute("inert")).toBe(true);
    const address = screen.getByLabelText("Feed address");
    fireEvent.change(address, { target: { value: "https://fixed.test/rss" } });
    await user.click(screen.getByRole("button", { name: "Save" }));

    expect(screen.queryByRole("dialog")).toBeNull();
    expect(calls("fetch_rss_feed").slice(before)).toEqual([{ url: "https://fixed.test/rss", feedId: "typo" }]);
    const stored_ = saved();
    expect(stored_.feeds).toEqual([feed("typo", { url: "https://fixed.test/rss" }), feed("b")]);
    expect(stored_.tiles).toEqual(stored.tiles);
    // The tile now shows its first load, with a new header: focus is on its
    // settings button there.
    expect(screen.getByText("Loading...")).toBeTruthy();
    expect(document.activeElement).toBe(within(header("typo")).getByRole("button", { name: "Tile settings" }));

    const entry = { id: "e1", title: "Entry of the fixed feed", link: "", description: null, pubDate: "", pubDateRaw: "x", thumbnail: null, read: false };
    await act(async () => fixed.resolve([entry]));
    expect(screen.getByText("Entry of the fixed feed")).toBeTruthy();
  });

  it("edits a watch's symbols from its list, over the manager, and fetches its quotes again", async () => {
    await start(stored);
    const user = userEvent.setup({ delay: null });
    await user.click(screen.getByRole("button", { name: "📈 Market Watch" }));
    await user.click(screen.getByRole("button", { name: "Edit Tech" }));
    const manager = document.querySelector(".feed-manager-overlay")!;
    expect(manager.hasAttribute("inert")).toBe(true);
    const settings = within(screen.getByRole("dialog", { name: "Tile settings" }));
    const symbols = settings.getByLabelText("Symbols (comma-separated)");
    await user.clear(symbols);
    await user.type(symbols, "msft, nvda{Enter}");

    expect(saved().watches[0]).toEqual({ ...stored.watches[0], symbols: ["MSFT", "NVDA"] });
    expect(calls("fetch_market_quotes").at(-1)).toEqual({ symbols: ["MSFT", "NVDA"] });
    expect(screen.getByRole("dialog", { name: "Market Watch Manager" }).closest("[inert]")).toBeNull();
    expect(screen.getByText("MSFT, NVDA")).toBeTruthy();
  });

  it("is there while a tile loads, and Cancel leaves the document alone", async () => {
    await start(stored, { fetch_rss_feed: () => new Promise(() => {}) });
    const user = userEvent.setup({ delay: null });
    await user.click(within(header("b")).getByRole("button", { name: "Tile settings" }));
    await user.click(screen.getByRole("radio", { name: /Detailed/ }));
    await user.click(screen.getByRole("button", { name: "Cancel" }));
    expect(screen.queryByRole("dialog")).toBeNull();
    expect(calls("save_app_data").some(({ data }) => String(data).includes("detailed"))).toBe(false);
  });
});
