import { act, cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import App from "./App";
import { render } from "../testing/render";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const NOW = 1_700_000_000_000;
const FIRST_RUN = '{"feeds":[],"tiles":[],"watches":[]}';

const KEPT_AS = "app_data.json.unreadable-20240101-120000";

interface FakeHost {
  load?: () => Promise<unknown>;
  save?: () => Promise<unknown>;
  keep?: () => Promise<unknown>;
  feedItems?: (feedId: string) => Promise<unknown>;
  importFile?: () => Promise<unknown>;
}

function fakeHost({ load, save, keep, feedItems, importFile }: FakeHost) {
  invoke.mockImplementation((command: string, args: Record<string, unknown>) => {
    switch (command) {
      case "load_app_data":
        return load ? load() : Promise.resolve(FIRST_RUN);
      case "save_app_data":
        return save ? save() : Promise.resolve(null);
      case "keep_unreadable_app_data":
        return keep ? keep() : Promise.resolve(KEPT_AS);
      case "fetch_rss_feed":
        return feedItems ? feedItems(args.feedId as string) : Promise.resolve([]);
      case "discover_feeds": {
        // Every address is a feed without a title of its own.
        const items = feedItems ? feedItems(args.feedId as string) : Promise.resolve([]);
        return items.then((list) => [{ title: "", url: args.url, type: "application/rss+xml", items: list }]);
      }
      case "import_file":
        return importFile ? importFile() : Promise.resolve(null);
      default:
        return Promise.resolve([]);
    }
  });
}

const commands = () => invoke.mock.calls.map(([command]) => command as string);
const saves = () =>
  invoke.mock.calls.filter(([command]) => command === "save_app_data").map(([, args]) => args.data);

async function startWith(stored: unknown, host: FakeHost = {}) {
  fakeHost({ load: () => Promise.resolve(JSON.stringify(stored)), ...host });
  render(<App />);
  await waitFor(() => expect(saves()).toHaveLength(1));
}

async function addFeed(url: string, title = "") {
  const user = userEvent.setup();
  if (!screen.queryByRole("dialog")) await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
  if (title) await user.type(screen.getByLabelText("Title (optional)"), title);
  await user.type(screen.getByLabelText("RSS Feed URL *"), url);
  await user.click(screen.getByRole("button", { name: "Add Feed" }));
  // The address is tried as a feed before it is added; the form clears then.
  await waitFor(() => expect((screen.getByLabelText("RSS Feed URL *") as HTMLInputElement).value).toBe(""));
}

const feedRecord = (id: string, extra = {}) => ({
  id,
  title: id,
  url: `https://${id}.test/rss`,
  refreshInterval: 30,
  ...extra,
});
const tileRecord = (id: string, owner: Record<string, string>, extra = {}) => ({
  id,
  type: owner.watchId ? "market" : "rss",
  ...owner,
  layout: { x: 0, y: 0, w: 2, h: 2 },
  style: {},
  displayMode: "compact",
  ...extra,
});

beforeEach(() => {
  invoke.mockReset();
  vi.spyOn(Date, "now").mockReturnValue(NOW);
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("loading and saving", () => {
  it("rewrites the first-run document in its own key order right after loading, once", async () => {
    fakeHost({});
    render(<App />);
    await waitFor(() => expect(saves()).toEqual(['{"feeds":[],"watches":[],"tiles":[]}']));
    expect(invoke.mock.calls.filter(([command]) => command === "load_app_data")).toEqual([["load_app_data"]]);
    expect(screen.getByRole("heading", { name: "No feeds yet" })).toBeTruthy();
    expect(screen.getByText('Click "Manage Feeds" to add your first RSS feed')).toBeTruthy();
  });

  it("writes all three lists for a document that holds only feeds, dropping unknown top-level keys", async () => {
    await startWith({ feeds: [feedRecord("feed-1")], theme: "dark" });
    expect(saves()[0]).toBe(`{"feeds":[${JSON.stringify(feedRecord("feed-1"))}],"watches":[],"tiles":[]}`);
  });

  it("keeps unknown keys inside records through later saves", async () => {
    const stored = {
      feeds: [feedRecord("feed-1", { note: "mine" })],
      watches: [{ id: "watch-1", name: "W", symbols: ["A"], refreshInterval: 5, colour: "red" }],
      tiles: [tileRecord("tile-1", { feedId: "feed-1" }, { pinned: true, layout: { x: 0, y: 0, w: 2, h: 2, z: 9 } })],
    };
    await startWith(stored);
    await addFeed("https://new.test/rss");
    const last = JSON.parse(saves()[1]);
    expect(last.feeds[0]).toEqual(stored.feeds[0]);
    expect(last.watches[0]).toEqual(stored.watches[0]);
    expect(last.tiles[0]).toEqual(stored.tiles[0]);
  });

  it("adds a feed and its 2 × 2 tile with exactly one save", async () => {
    await startWith(JSON.parse(FIRST_RUN));
    await addFeed("https://blog.test/rss");
    expect(saves()).toHaveLength(2);
    expect(saves()[1]).toBe(
      `{"feeds":[{"id":"feed-${NOW}","title":"https://blog.test/rss","url":"https://blog.test/rss","refreshInterval":30}],` +
        `"watches":[],` +
        `"tiles":[{"id":"tile-${NOW}","type":"rss","feedId":"feed-${NOW}","layout":{"x":0,"y":0,"w":2,"h":2},"style":{},"displayMode":"compact"}]}`,
    );
  });

  it("imports a list's new feeds and a combined tile for its folder with exactly one save", async () => {
    const list =
      `<opml version="2.0"><body><outline text="Folder">` +
      `<outline text="Again" xmlUrl="https://a.test/rss"/>` +
      `<outline text="B" xmlUrl="https://b.test/rss"/><outline title="C" xmlUrl="https://c.test/rss"/>` +
      `</outline></body></opml>`;
    await startWith(
      { feeds: [feedRecord("a")], watches: [], tiles: [tileRecord(`tile-${NOW}`, { feedId: "a" })] },
      { importFile: () => Promise.resolve(btoa(list)) },
    );
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.click(screen.getByRole("button", { name: "Import OPML…" }));
    await screen.findByText("Imported 2 feeds into 1 tile");

    expect(saves()).toHaveLength(2);
    const saved = JSON.parse(saves()[1]);
    expect(saved.feeds.map((f: { id: string; title: string }) => [f.id, f.title])).toEqual([
      ["a", "a"],
      [`feed-${NOW}`, "B"],
      [`feed-${NOW + 1}`, "C"],
    ]);
    // jsdom lays nothing out: the grid is one column wide, so the imported
    // tiles go below the first one.
    expect(saved.tiles.slice(1)).toEqual([
      {
        id: `tile-${NOW + 1}`,
        type: "folder",
        name: "Folder",
        feedIds: ["a", `feed-${NOW}`, `feed-${NOW + 1}`],
        refreshInterval: 30,
        layout: { x: 0, y: 2, w: 3, h: 3 },
        style: {},
        displayMode: "compact",
      },
    ]);
  });

  it("combines checked feeds into one tile in place of their own, with exactly one save", async () => {
    await startWith({
      feeds: [feedRecord("feed-a"), feedRecord("feed-b"), feedRecord("feed-c")],
      tiles: ["a", "b", "c"].map((n) => tileRecord(`tile-${n}`, { feedId: `feed-${n}` })),
    });
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.click(screen.getByRole("checkbox", { name: "feed-c" }));
    await user.click(screen.getByRole("checkbox", { name: "feed-a" }));
    await user.click(screen.getByRole("button", { name: "Combine into one tile…" }));
    await user.type(screen.getByLabelText("Tile name"), "Mix{Enter}");

    expect(saves()).toHaveLength(2);
    const saved = JSON.parse(saves()[1]);
    expect(saved.tiles.map((t: { id: string; feedIds?: string[] }) => [t.id, t.feedIds])).toEqual([
      ["tile-b", undefined],
      [`tile-${NOW}`, ["feed-a", "feed-c"]],
    ]);
    await user.click(within(screen.getByRole("dialog", { name: "Manage Feeds" })).getByRole("button", { name: "Close" }));
    expect(await screen.findByRole("heading", { name: "Mix" })).toBeTruthy();
  });

  it("sends nothing before loading ends and keeps changes made meanwhile", async () => {
    let finishLoad!: (text: string) => void;
    fakeHost({ load: () => new Promise((resolve) => (finishLoad = resolve)) });
    render(<App />);
    await addFeed("https://early.test/rss");
    expect(saves()).toEqual([]);

    await act(async () => finishLoad(JSON.stringify({ feeds: [feedRecord("feed-1")] })));
    expect(saves()).toHaveLength(1);
    const saved = JSON.parse(saves()[0]);
    expect(saved.feeds.map((feed: { id: string }) => feed.id)).toEqual(["feed-1", `feed-${NOW}`]);
    expect(saved.tiles).toHaveLength(1);
  });

  it("logs a failed save and sends the whole document again at the next change", async () => {
    await startWith(JSON.parse(FIRST_RUN), { save: () => Promise.reject("Failed to write data: full") });
    await waitFor(() =>
      expect(console.error).toHaveBeenCalledWith("Failed to save data:", "Failed to write data: full"),
    );
    await addFeed("https://blog.test/rss");
    expect(JSON.parse(saves()[1]).feeds).toHaveLength(1);
  });
});

describe("an unreadable stored document", () => {
  it.each([
    ["the host cannot read it", () => Promise.reject("Failed to read data: stream did not contain valid UTF-8")],
    ["the text is not JSON", () => Promise.resolve("{broken")],
    ["the text is null", () => Promise.resolve("null")],
    ["the text is a list", () => Promise.resolve("[]")],
  ])("when %s, is kept before anything is saved, and the notice names the copy", async (_, load) => {
    fakeHost({ load });
    render(<App />);
    const notice = await screen.findByRole("alert");
    expect(notice.textContent).toContain(
      `Your saved data could not be read. The file was kept as ${KEPT_AS}; the app starts empty.`,
    );
    expect(console.error).toHaveBeenCalledWith("Failed to load data:", expect.anything());
    expect(saves()).toEqual([]);

    await addFeed("https://after.test/rss");
    expect(commands().indexOf("keep_unreadable_app_data")).toBeLessThan(
      commands().indexOf("save_app_data"),
    );
    expect(JSON.parse(saves()[0]).tiles).toHaveLength(1);

    fireEvent.click(within(notice).getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("saves nothing at all when the copy cannot be made, and says so", async () => {
    fakeHost({
      load: () => Promise.resolve("{broken"),
      keep: () => Promise.reject("Failed to keep data: Read-only file system"),
    });
    render(<App />);
    const notice = await screen.findByRole("alert");
    expect(notice.textContent).toContain("(Failed to keep data: Read-only file system)");
    expect(notice.textContent).toContain("saves nothing, so the file stays as it is");
    await addFeed("https://after.test/rss");
    expect(screen.getByText("https://after.test/rss", { selector: ".feed-url" })).toBeTruthy();
    expect(saves()).toEqual([]);
  });

  it("holds every save back until the copy is made", async () => {
    let keep!: (name: string) => void;
    fakeHost({
      load: () => Promise.resolve("{broken"),
      keep: () => new Promise((resolve) => (keep = resolve)),
    });
    render(<App />);
    await waitFor(() => expect(commands()).toContain("keep_unreadable_app_data"));
    await addFeed("https://early.test/rss");
    expect(saves()).toEqual([]);
    await act(async () => keep(KEPT_AS));
    expect(saves()).toHaveLength(1);
  });

  it("makes no copy and shows nothing when the data folder cannot be found", async () => {
    fakeHost({ load: () => Promise.reject("Failed to get app data directory: no home") });
    render(<App />);
    await waitFor(() =>
      expect(console.error).toHaveBeenCalledWith("Failed to load data:", expect.anything()),
    );
    await addFeed("https://after.test/rss");
    expect(saves()).toHaveLength(1);
    expect(commands()).not.toContain("keep_unreadable_app_data");
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("makes no copy and shows nothing on a first run", async () => {
    await startWith(JSON.parse(FIRST_RUN));
    expect(commands()).not.toContain("keep_unreadable_app_data");
    expect(screen.queryByRole("alert")).toBeNull();
  });
});

describe("a failed save", () => {
  it("is shown with the host's text until a later save succeeds, without retrying", async () => {
    const answers = [
      () => Promise.resolve(null),
      () => Promise.reject("Failed to write data: No space left on device"),
      () => Promise.reject("Failed to write data: No space left on device"),
      () => Promise.resolve(null),
    ];
    await startWith(JSON.parse(FIRST_RUN), { save: () => answers[saves().length - 1]() });
    await addFeed("https://one.test/rss");
    const notice = await screen.findByRole("alert");
    expect(notice.textContent).toContain(
      "Changes could not be saved: Failed to write data: No space left on device",
    );
    expect(saves()).toHaveLength(2);

    await addFeed("https://two.test/rss");
    expect(screen.getByRole("alert")).toBe(notice);
    // The page keeps what the user did; the next save carries all of it.
    await addFeed("https://three.test/rss");
    await waitFor(() => expect(screen.queryByRole("alert")).toBeNull());
    expect(JSON.parse(saves()[3]).feeds).toHaveLength(3);
    expect(saves()).toHaveLength(4);
  });

  it("can be dismissed and comes back with the next failure", async () => {
    await startWith(JSON.parse(FIRST_RUN), { save: () => Promise.reject(new Error("bridge closed")) });
    await addFeed("https://one.test/rss");
    fireEvent.click(within(await screen.findByRole("alert")).getByRole("button", { name: "Dismiss" }));
    expect(screen.queryByRole("alert")).toBeNull();
    await addFeed("https://two.test/rss");
    expect((await screen.findByRole("alert")).textContent).toContain(
      "Changes could not be saved: bridge closed",
    );
  });
});

describe("removing", () => {
  const stored = {
    feeds: [feedRecord("feed-a"), feedRecord("feed-b")],
    watches: [{ id: "watch-1", name: "Markets", symbols: ["AAPL"], refreshInterval: 5 }],
    tiles: [
      tileRecord("tile-1", { feedId: "feed-a" }),
      tileRecord("tile-2", { watchId: "watch-1" }),
      tileRecord("tile-3", { feedId: "feed-a" }),
      tileRecord("tile-4", { feedId: "feed-b" }),
    ],
  };

  it("removes a feed with every tile that shows it, in one save", async () => {
    await startWith(stored);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    const list = within(document.querySelector<HTMLElement>(".feeds-list")!);
    await user.click(list.getByRole("button", { name: "Remove feed-a" }));
    expect(saves()).toHaveLength(2);
    const saved = JSON.parse(saves()[1]);
    expect(saved.feeds.map((f: { id: string }) => f.id)).toEqual(["feed-b"]);
    expect(saved.tiles.map((t: { id: string }) => t.id)).toEqual(["tile-2", "tile-4"]);
    expect(saved.watches).toEqual(stored.watches);
  });

  it("takes a removed feed out of every combined tile and removes one it leaves empty", async () => {
    const combined = (id: string, feedIds: string[]) => ({ ...tileRecord(id, {}), type: "folder", name: id, feedIds });
    await startWith({
      feeds: [feedRecord("feed-a"), feedRecord("feed-b")],
      tiles: [combined("tile-1", ["feed-a", "feed-b"]), combined("tile-2", ["feed-a"]), tileRecord("tile-3", { feedId: "feed-b" })],
    });
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.click(screen.getByRole("button", { name: "Remove feed-a" }));
    expect(saves()).toHaveLength(2);
    const saved = JSON.parse(saves()[1]);
    expect(saved.tiles).toEqual([combined("tile-1", ["feed-b"]), tileRecord("tile-3", { feedId: "feed-b" })]);
  });

  it("returns to the empty state when the last tile goes", async () => {
    await startWith({ feeds: [feedRecord("feed-a")], tiles: [tileRecord("tile-1", { feedId: "feed-a" })] });
    expect(screen.queryByText("No feeds yet")).toBeNull();
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.click(screen.getByRole("button", { name: "Remove feed-a" }));
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));
    expect(screen.getByText("No feeds yet")).toBeTruthy();
  });
});

describe("the page frame", () => {
  it("shows the empty state for feeds without tiles", async () => {
    await startWith({ feeds: [feedRecord("feed-a")] });
    expect(screen.getByText("No feeds yet")).toBeTruthy();
  });

  it("labels the feed button Close exactly while its dialog is open, and orders the dialogs", async () => {
    await startWith(JSON.parse(FIRST_RUN));
    const [theme, feeds, watches] = within(document.querySelector(".header-buttons")!).getAllByRole("button");
    expect([theme.textContent, feeds.textContent, watches.textContent]).toEqual([
      "🎨 Theme",
      "Manage Feeds",
      "📈 Market Watch",
    ]);
    fireEvent.click(watches);
    fireEvent.click(feeds);
    fireEvent.click(theme);
    expect(feeds.textContent).toBe("Close");
    // The page behind the dialogs is out of reach meanwhile.
    for (const behind of [".app-header", ".app-main"]) {
      expect(document.querySelector(behind)!.hasAttribute("inert")).toBe(true);
    }
    const overlays = document.querySelectorAll(".theme-settings-overlay, .feed-manager-overlay");
    const headings = Array.from(overlays, (overlay) => overlay.querySelector("h2")!.textContent);
    expect(headings).toEqual(["Theme Settings", "Manage Feeds", "Market Watch Manager"]);
    fireEvent.click(feeds);
    expect(feeds.textContent).toBe("Manage Feeds");
    expect(screen.queryByRole("heading", { name: "Manage Feeds" })).toBeNull();
    fireEvent.keyDown(screen.getByRole("dialog", { name: "Theme Settings" }), { key: "Escape" });
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    expect(document.querySelector(".app-header")!.hasAttribute("inert")).toBe(false);
  });
});

describe("wrong shapes in a stored document", () => {
  const feed = feedRecord("feed-a");
  const watch = { id: "watch-1", name: "Tech", symbols: ["AAPL"], refreshInterval: 5 };
  const feedTile = (extra: Record<string, unknown>) => ({ ...tileRecord("tile-1", { feedId: "feed-a" }), ...extra });
  const marketTile = (extra: Record<string, unknown>) => ({ ...tileRecord("tile-2", { watchId: "watch-1" }), ...extra });

  it.each([
    ["a tile without layout", { feeds: [feed], tiles: [feedTile({ layout: undefined })] }, 1],
    ["a layout of texts", { feeds: [feed], tiles: [feedTile({ layout: { x: "a", y: "b", w: "wide", h: null } })] }, 1],
    ["huge and negative numbers", { feeds: [feed], tiles: [feedTile({ layout: { x: 1e308, y: -5, w: 1e9, h: Infinity } })] }, 1],
    ["a layout that is a list", { feeds: [feed], tiles: [feedTile({ layout: [1, 2] })] }, 1],
    ["symbols as a string", { watches: [{ ...watch, symbols: "AAPL,MSFT" }], tiles: [marketTile({})] }, 1],
    ["lists that are not lists", { feeds: "feed-a", watches: 7, tiles: { id: "tile-1" } }, 0],
    ["entries that are not records", { feeds: [null, 3, feed], tiles: ["tile", feedTile({})] }, 1],
    ["style and mode of the wrong kind", { feeds: [feed], tiles: [feedTile({ style: "red", displayMode: 4 })] }, 1],
  ])("with %s the page shows and its dialogs open", async (_, stored, cells) => {
    await startWith(stored);
    expect(screen.getByRole("heading", { name: "Tavrin RSS Reader" })).toBeTruthy();
    await waitFor(() => expect(document.querySelectorAll(".grid-item")).toHaveLength(cells));
    expect(screen.queryByText("Something went wrong")).toBeNull();
    for (const button of ["Manage Feeds", "📈 Market Watch", "🎨 Theme"]) {
      fireEvent.click(screen.getByRole("button", { name: button }));
      expect(screen.getByRole("dialog")).toBeTruthy();
      fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    }
  });
});

describe("tiles", () => {
  it("shows a cell only for tiles whose feed or watch exists", async () => {
    await startWith({
      feeds: [feedRecord("feed-a")],
      watches: [],
      tiles: [tileRecord("tile-1", { feedId: "gone" }), tileRecord("tile-2", { feedId: "feed-a" }), tileRecord("tile-3", { watchId: "gone" })],
    });
    await screen.findByRole("heading", { name: "feed-a" });
    expect(document.querySelectorAll(".grid-item")).toHaveLength(1);
  });

  it("boxes a tile that throws, keeps the others, and rebuilds it on Try Again", async () => {
    let broken = true;
    const item = (title: unknown) => ({ id: "item-1", title, link: "", description: null, pubDate: "", pubDateRaw: "x", thumbnail: null, read: false });
    await startWith(
      {
        feeds: [feedRecord("feed-a"), feedRecord("feed-b")],
        tiles: [tileRecord("tile-1", { feedId: "feed-a" }), tileRecord("tile-2", { feedId: "feed-b" })],
      },
      {
        // An object as a title cannot be rendered: the tile throws.
        feedItems: (feedId) =>
          Promise.resolve([item(feedId === "feed-a" && broken ? { bad: true } : `${feedId} entry`)]),
      },
    );
    await screen.findByText("Something went wrong");
    expect(screen.getByText("feed-b entry")).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith("ErrorBoundary caught an error:", expect.anything(), expect.anything());

    broken = false;
    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    await screen.findByText("feed-a entry");
    expect(screen.queryByText("Something went wrong")).toBeNull();
    expect(invoke.mock.calls.filter(([c, a]) => c === "fetch_rss_feed" && a.feedId === "feed-a")).toHaveLength(2);
  });
});

describe("refreshing", () => {
  const stored = {
    feeds: [feedRecord("feed-a"), feedRecord("feed-b")],
    tiles: [tileRecord("tile-1", { feedId: "feed-a" }), tileRecord("tile-2", { feedId: "feed-b" }, { layout: { x: 2, y: 0, w: 2, h: 2 } })],
  };
  const entry = (title: string) => ({ id: title, title, link: "", description: null, pubDate: "", pubDateRaw: "x", thumbnail: null, read: false });
  const fetches = () =>
    invoke.mock.calls.filter(([command]) => command === "fetch_rss_feed").map(([, args]) => args.feedId as string);

  it.each([
    ["without a title", ""],
    ["with a typed title", "Mine"],
  ])("adds a feed %s for one request: the address check's answer is its tile's first data", async (_, title) => {
    await startWith(JSON.parse(FIRST_RUN), { feedItems: () => Promise.resolve([entry("Checked entry")]) });
    await addFeed("https://blog.test/rss", title);
    expect(await screen.findByText("Checked entry")).toBeTruthy();
    const requests = invoke.mock.calls.filter(([command]) => ["fetch_rss_feed", "discover_feeds"].includes(command));
    expect(requests).toEqual([["discover_feeds", { url: "https://blog.test/rss", feedId: `feed-${NOW}` }]]);
  });

  it.each([
    ["the header button", () => fireEvent.click(screen.getByRole("button", { name: "Refresh all" }))],
    ["F5", () => expect(fireEvent.keyDown(window, { key: "F5" })).toBe(false)],
    ["Ctrl+R", () => expect(fireEvent.keyDown(window, { key: "r", ctrlKey: true })).toBe(false)],
  ])("%s refreshes every tile at once", async (_, press) => {
    await startWith(stored);
    await waitFor(() => expect(fetches()).toHaveLength(2));
    await screen.findAllByText("No items");
    press();
    expect(fetches().slice(2).sort()).toEqual(["feed-a", "feed-b"]);
  });

  it("leaves the tiles alone on F5 while a dialog is open, and never reloads the page", async () => {
    await startWith(stored);
    await waitFor(() => expect(fetches()).toHaveLength(2));
    fireEvent.click(screen.getByRole("button", { name: "Manage Feeds" }));
    expect(fireEvent.keyDown(window, { key: "F5" })).toBe(false);
    // A held key repeats: one refresh only.
    fireEvent.keyDown(screen.getByRole("dialog"), { key: "Escape" });
    fireEvent.keyDown(window, { key: "F5" });
    fireEvent.keyDown(window, { key: "F5", repeat: true });
    expect(fetches()).toHaveLength(4);
  });

  it("refreshes the tiles whose last fetch failed when the network returns", async () => {
    let down = true;
    await startWith(stored, {
      feedItems: (feedId) =>
        feedId === "feed-a" && down ? Promise.reject("Failed to fetch feed: no route") : Promise.resolve([entry(`${feedId} entry`)]),
    });
    await screen.findByText("Failed to fetch feed");
    await screen.findByText("feed-b entry");

    down = false;
    await act(async () => window.dispatchEvent(new Event("online")));
    expect(fetches()).toEqual(["feed-a", "feed-b", "feed-a"]);
    expect(await screen.findByText("feed-a entry")).toBeTruthy();
  });
});

