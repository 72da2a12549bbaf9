import { act, fireEvent, screen, within } from "@testing-library/react";
import { Profiler } from "react";
import { describe, expect, it, vi } from "vitest";
import type { Feed, Tile } from "../../model/appData";
import type { FeedItem } from "../../model/feedItems";
import FeedTile from "./FeedTile";
import { render, storesWithoutOffsets } from "../../testing/render";
import { setUpTileTests } from "../../testing/tileTests";
import { pending } from "../../testing/pending";
import { pageEntryStore } from "../../testing/memoryEntryStore";
import type { EntryRef, StateChange } from "../../model/storedEntries";
import { articlePage } from "../../testing/articlePages";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host", () => ({ invoke }));

const feed: Feed = { id: "feed-1", title: "Example News", url: "https://news.test/rss", refreshInterval: 30 };

function tileWith(changes: Partial<Tile> = {}): Tile {
  return {
    id: "tile-1",
    type: "rss",
    feedId: feed.id,
    layout: { x: 0, y: 0, w: 2, h: 2 },
    style: {},
    displayMode: "compact",
    ...changes,
  };
}

function entry(n: number, changes: Partial<FeedItem> = {}): FeedItem {
  return {
    id: `item-${n}`,
    feedId: feed.id,
    title: `Entry ${n}`,
    link: `https://news.test/${n}`,
    description: `About entry ${n}`,
    content: null,
    author: null,
    pubDate: "2024-03-05T12:00:00Z",
    pubDateRaw: "Tue, 05 Mar 2024 12:00:00 GMT",
    thumbnail: `https://news.test/${n}.jpg`,
    read: false,
    ...changes,
  };
}

async function showTile(items: FeedItem[], tile = tileWith(), shown = feed) {
  invoke.mockResolvedValue(items);
  const view = render(<FeedTile tile={tile} feed={shown} />);
  await screen.findByRole("heading", { name: shown.title });
  await act(async () => {});
  return view;
}

const root = (container: HTMLElement) => container.firstElementChild as HTMLElement;
const refreshButton = () => document.querySelector(".btn-refresh") as HTMLButtonElement;

setUpTileTests(invoke);

describe("views", () => {
  it("shows the loading view without a button until the first answer", async () => {
    invoke.mockReturnValue(pending().promise);
    const { container } = render(<FeedTile tile={tileWith()} feed={feed} />);
    await act(async () => {});
    expect(root(container).className).toBe("tavrin-tile loading");
    // A status, so screen readers announce it without interrupting.
    expect(screen.getByRole("status").textContent).toBe("Loading...");
    expect(screen.queryByRole("button")).toBeNull();
    expect(invoke).toHaveBeenCalledWith("fetch_rss_feed", { url: feed.url, feedId: feed.id });
  });

  it.each([
    ["a host error string", "Request failed: timeout", "Failed to fetch feed"],
    ["a bridge failure", new Error("bridge closed"), "bridge closed"],
  ])("shows the error view for %s and logs the failure", async (_, failure, shown) => {
    invoke.mockRejectedValue(failure);
    const { container } = render(<FeedTile tile={tileWith()} feed={feed} />);
    expect((await screen.findByText(shown)).className).toBe("error-message");
    expect(screen.getByRole("status").textContent).toBe(shown);
    expect(root(container).className).toBe("tavrin-tile error");
    const refresh = screen.getByRole("button", { name: "Refresh" });
    expect([refresh.textContent, refresh.title]).toEqual(["↻", "Refresh"]);
    expect(console.error).toHaveBeenCalledWith("Error fetching feed:", failure);
  });

  it("shows the list view with the mode class and the colour overrides", async () => {
    const style = { backgroundColor: "rgb(1, 2, 3)", textColor: "", borderColor: "rgb(4, 5, 6)" };
    const { container } = await showTile([entry(1)], tileWith({ displayMode: "detailed", style }));
    const tile = root(container);
    expect(tile.className).toBe("tavrin-tile detailed");
    expect(tile.style.backgroundColor).toBe("rgb(1, 2, 3)");
    expect(tile.style.borderColor).toBe("rgb(4, 5, 6)");
    expect(tile.style.color).toBe("");
  });

  it("says so when the feed has no entries", async () => {
    await showTile([]);
    expect(screen.getByText("No items")).toBeTruthy();
  });

  it("keeps the list while refreshing and after a failure, with the failure under it, and shows the next success", async () => {
    await showTile([entry(1)]);
    const refreshing = pending<FeedItem[]>();
    invoke.mockReturnValue(refreshing.promise);
    const button = refreshButton();
    button.focus();
    fireEvent.click(button);
    expect([button.getAttribute("aria-disabled"), button.textContent]).toEqual(["true", "⟳"]);
    expect(screen.getByText("Entry 1")).toBeTruthy();
    // A busy button takes no second press.
    fireEvent.click(button);
    expect(invoke).toHaveBeenCalledTimes(2);

    await act(async () => refreshing.reject("Request failed: reset"));
    expect(screen.getByText("Failed to fetch feed")).toBeTruthy();
    expect(screen.getByText("Entry 1")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Details" }));
    expect(screen.getByText("Request failed: reset")).toBeTruthy();

    invoke.mockResolvedValue([entry(2)]);
    await act(async () => fireEvent.click(refreshButton()));
    expect(screen.getByText("Entry 2")).toBeTruthy();
    expect(screen.queryByText("Failed to fetch feed")).toBeNull();
    // The same button all along: the focus stayed on it.
    expect(refreshButton()).toBe(button);
    expect(document.activeElement).toBe(button);
  });

  it("hands the focus to the header when a retry shows the loading view", async () => {
    invoke.mockRejectedValue("Request failed: refused");
    render(<FeedTile tile={tileWith()} feed={feed} />);
    await screen.findByText("Failed to fetch feed");
    refreshButton().focus();
    const retry = pending<FeedItem[]>();
    invoke.mockReturnValue(retry.promise);
    fireEvent.click(refreshButton());
    expect(screen.getByText("Loading...")).toBeTruthy();
    const header = document.querySelector(".tile-header");
    expect(document.activeElement).toBe(header);

    await act(async () => retry.resolve([entry(1)]));
    expect(screen.getByText("Entry 1")).toBeTruthy();
    expect(document.activeElement).toBe(header);
  });
});

describe("entries", () => {
  const many = Array.from({ length: 12 }, (_, n) => entry(n + 1));

  it.each([
    [1, 3],
    [2, 10],
    [4, 10],
  ])("a tile %i row(s) high lists %i entries", async (h, count) => {
    await showTile(many, tileWith({ layout: { x: 0, y: 0, w: 2, h } }));
    expect(screen.getAllByRole("listitem")).toHaveLength(count);
    expect(screen.getAllByRole("listitem")[0].textContent).toContain("Entry 1");
  });

  it.each([
    ["compact", false, false],
    ["detailed", true, false],
    ["image-focus", false, true],
    ["unknown-mode", false, false],
  ])("shows in %s mode: description %s, picture %s", async (mode, description, picture) => {
    await showTile([entry(1), entry(2, { thumbnail: "", description: "" })], tileWith({ displayMode: mode }));
    expect(screen.queryAllByText("About entry 1...")).toHaveLength(description ? 1 : 0);
    const images = screen.queryAllByRole("img");
    expect(images).toHaveLength(picture ? 1 : 0);
    if (picture) expect(images[0].getAttribute("alt")).toBe("Entry 1");
    expect(document.querySelectorAll(".item-description")).toHaveLength(description ? 1 : 0);
  });

  it("shows titles and descriptions as the text their HTML reads as", async () => {
    const description = `<p>Apple <a href="/x">today</a> announced &amp; ${"more ".repeat(40)}</p><script>x()</script>`;
    await showTile([entry(1, { title: "AT&amp;T <b>Bold</b> claim", description })], tileWith({ displayMode: "detailed" }));
    expect(screen.getByRole("heading", { name: "AT&T Bold claim" })).toBeTruthy();
    const excerpt = document.querySelector(".item-description")!.textContent!;
    expect(excerpt).toBe(`${`Apple today announced & ${"more ".repeat(40)}`.slice(0, 150)}...`);
  });

  it("shows names, titles and tooltips without bidi controls, each isolated", async () => {
    const spoof = "Invoice \u202Egpj.exe";
    invoke.mockResolvedValue([entry(1, { title: spoof, link: "https://news.test/\u202Egpj.exe" })]);
    const { container } = render(<FeedTile tile={tileWith()} feed={{ ...feed, title: `\u2067${spoof}` }} />);
    await screen.findByRole("link");
    const header = container.querySelector(".tile-header")!;
    expect(header.querySelector("h3 > bdi")!.textContent).toBe("Invoice gpj.exe");
    expect(header.getAttribute("aria-label")).toBe("Invoice gpj.exe");
    expect(container.querySelector(".item-title > bdi")!.textContent).toBe("Invoice gpj.exe");
    expect(screen.getByRole("link").getAttribute("title")).toBe("https://news.test/gpj.exe");
  });

  it("shows in image focus the content's first picture, lazily, when there is no thumbnail", async () => {
    const content = '<img src="/pixel.gif" width="1" height="1"><p>x</p><img src="pics/a.jpg">';
    await showTile([entry(1), entry(2, { thumbnail: null, content })], tileWith({ displayMode: "image-focus" }));
    const pictures = screen.getAllByRole("img").map((img) => [img.getAttribute("src"), img.getAttribute("loading")]);
    expect(pictures).toEqual([
      ["https://news.test/1.jpg", null],
      ["https://news.test/pics/a.jpg", "lazy"],
    ]);
  });

  it("opens the link on click and marks the entry read", async () => {
    await showTile([entry(1), entry(2)]);
    invoke.mockResolvedValue(null);
    const [first, second] = screen.getAllByRole("listitem");
    fireEvent.click(screen.getByText("Entry 1"));
    expect(invoke).toHaveBeenLastCalledWith("open_url", { url: "https://news.test/1" });
    expect([first.className, second.className]).toEqual(["item read", "item unread"]);
  });

  it("offers each entry as a link that Enter and Space open as a click does", async () => {
    await showTile([entry(1), entry(2)]);
    invoke.mockResolvedValue(null);
    const link = screen.getByRole("link", { name: /Entry 2/ });
    expect(link.tabIndex).toBe(0);
    expect(link.getAttribute("title")).toBe("https://news.test/2");

    fireEvent.keyDown(link, { key: "Enter" });
    fireEvent.keyDown(link, { key: " " });
    fireEvent.keyDown(link, { key: "a" });
    const opened = invoke.mock.calls.filter(([command]) => command === "open_url");
    expect(opened).toEqual([
      ["open_url", { url: "https://news.test/2" }],
      ["open_url", { url: "https://news.test/2" }],
    ]);
  });

  it("shows the raw date text when the date cannot be read", async () => {
    await showTile([entry(1, { pubDate: "garbage", pubDateRaw: "yesterday-ish" })]);
    expect(screen.getByText("yesterday-ish")).toBeTruthy();
  });
});

describe("preview", () => {
  const dialog = () => screen.queryByRole("dialog");

  it("opens from the entry's button and from P on the entry, marks it read and opens nothing", async () => {
    await showTile([entry(1, { content: "<p>Full story</p>" }), entry(2)]);
    const [first, second] = screen.getAllByRole("listitem");
    fireEvent.click(screen.getAllByRole("button", { name: "Preview" })[0]);
    expect(within(dialog()!).getByRole("heading", { name: "Entry 1" })).toBeTruthy();
    expect(within(dialog()!).getByText("Full story")).toBeTruthy();
    expect(first.className).toBe("item read");

    fireEvent.keyDown(dialog()!, { key: "Escape" });
    expect(dialog()).toBeNull();
    const link = screen.getAllByRole("link")[1];
    link.focus();
    fireEvent.keyDown(link, { key: "p" });
    expect(within(dialog()!).getByRole("heading", { name: "Entry 2" })).toBeTruthy();
    expect(second.className).toBe("item read");
    expect(invoke.mock.calls.filter(([command]) => command === "open_url")).toEqual([]);

    fireEvent.keyDown(dialog()!, { key: "Escape" });
    await act(async () => {});
    expect(document.activeElement).toBe(link);
  });

  it("opens the entry in the browser from the dialog and closes", async () => {
    await showTile([entry(1)]);
    invoke.mockResolvedValue(null);
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    fireEvent.click(screen.getByRole("button", { name: "Open in browser" }));
    expect(invoke).toHaveBeenLastCalledWith("open_url", { url: "https://news.test/1" });
    expect(dialog()).toBeNull();
  });

  it("opens as the full article at once in a tile set to full articles, fetching no page before", async () => {
    invoke.mockImplementation(async (command: string) =>
      command === "fetch_article" ? { html: articlePage(), finalUrl: "https://news.test/2" } : [entry(1), entry(2)],
    );
    render(<FeedTile tile={tileWith({ fullArticle: true })} feed={feed} />);
    await screen.findByRole("heading", { name: feed.title });
    await act(async () => {});
    const pages = () => invoke.mock.calls.filter(([command]) => command === "fetch_article");
    expect(pages()).toEqual([]);
    fireEvent.click(screen.getAllByRole("button", { name: "Preview" })[1]);
    expect(await within(dialog()!).findByRole("heading", { name: "Rivers of the North" })).toBeTruthy();
    expect(pages()).toEqual([["fetch_article", { url: "https://news.test/2" }]]);
  });

  it("stays open through a failed refresh", async () => {
    await showTile([entry(1)]);
    fireEvent.click(screen.getByRole("button", { name: "Preview" }));
    invoke.mockRejectedValue("Failed to fetch feed: reset");
    await act(async () => fireEvent.click(refreshButton()));
    expect(screen.getByText("Failed to fetch feed")).toBeTruthy();
    expect(within(dialog()!).getByRole("heading", { name: "Entry 1" })).toBeTruthy();
  });
});

describe("fetching", () => {
  it.each([
    [1, 60_000],
    [0, 1_800_000],
    [undefined, 1_800_000],
  ])("a stored interval of %s minutes refreshes every %i ms", async (minutes, period) => {
    vi.useFakeTimers();
    invoke.mockResolvedValue([]);
    render(<FeedTile tile={tileWith()} feed={{ ...feed, refreshInterval: minutes }} />, {
      stores: storesWithoutOffsets(),
    });
    await act(async () => vi.advanceTimersByTime(period - 1));
    expect(invoke).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTime(1));
    expect(invoke).toHaveBeenCalledTimes(2);
  });

  it("drops the answer of an older request when a newer one was sent", async () => {
    const first = pending<FeedItem[]>();
    const second = pending<FeedItem[]>();
    invoke.mockReturnValueOnce(first.promise).mockReturnValueOnce(second.promise);
    const { rerender } = render(<FeedTile tile={tileWith()} feed={feed} />);
    rerender(<FeedTile tile={tileWith()} feed={{ ...feed, url: "https://other.test/rss" }} />);

    await act(async () => second.resolve([entry(2)]));
    await act(async () => first.resolve([entry(1)]));
    expect(screen.getByText("Entry 2")).toBeTruthy();
    expect(screen.queryByText("Entry 1")).toBeNull();
  });

  it("fetches while the web view believes it is offline: the host does the fetching", async () => {
    await showTile([entry(1)]);
    window.dispatchEvent(new Event("offline"));
    try {
      invoke.mockResolvedValue([entry(2)]);
      fireEvent.click(refreshButton());
      expect(await screen.findByText("Entry 2")).toBeTruthy();
    } finally {
      window.dispatchEvent(new Event("online"));
    }
  });

  it("starts no fetch when the window comes back into view or the network returns", async () => {
    await showTile([entry(1)]);
    for (const event of ["visibilitychange", "focus", "online"]) window.dispatchEvent(new Event(event));
    await act(async () => {});
    expect(invoke).toHaveBeenCalledTimes(1);
  });

  it("drops answers after the tile is gone and stops its timer", async () => {
    vi.useFakeTimers();
    const answer = pending<FeedItem[]>();
    invoke.mockReturnValue(answer.promise);
    const { unmount } = render(<FeedTile tile={tileWith()} feed={feed} />);
    unmount();
    await act(async () => answer.reject("late failure"));
    await act(async () => vi.advanceTimersByTime(3_600_000));
    expect(invoke).toHaveBeenCalledTimes(1);
    expect(console.error).not.toHaveBeenCalled();
  });
});

describe("unread state", () => {
  const badge = () => document.querySelector(".unread-badge .unread-count")?.textContent ?? null;
  const markAll = () => screen.getByRole("button", { name: "Mark all as read" }) as HTMLButtonElement;

  it("counts unread listed entries, drops on Enter and Space, and keeps marks across remounts", async () => {
    const { unmount } = await showTile([entry(1), entry(2), entry(3)]);
    expect(badge()).toBe("3");
    expect(screen.getByText("3 unread")).toBeTruthy();
    invoke.mockResolvedValue(null);
    const [first, second] = screen.getAllByRole("link");
    fireEvent.keyDown(first, { key: "Enter" });
    fireEvent.keyDown(second, { key: " " });
    fireEvent.keyDown(second, { key: "a" });
    expect(badge()).toBe("1");
    expect(invoke).toHaveBeenCalledWith("open_url", { url: "https://news.test/2" });
    unmount();

    // New ids on every fetch: the entries are known by their links.
    await showTile([entry(1, { id: "new-1" }), entry(2, { id: "new-2" }), entry(3)]);
    expect(badge()).toBe("1");
  });

  it("draws again only the tiles whose feed's marks changed", async () => {
    const other = { ...feed, id: "feed-2", title: "Other News" };
    invoke.mockImplementation((_, { feedId }) => Promise.resolve([entry(feedId === feed.id ? 1 : 2)]));
    const commits = vi.fn();
    render(
      <>
        <FeedTile tile={tileWith()} feed={feed} />
        <Profiler id="other" onRender={commits}>
          <FeedTile tile={tileWith({ id: "tile-2", feedId: other.id })} feed={other} />
        </Profiler>
      </>,
    );
    await screen.findByText("Entry 2");
    await act(async () => {});
    commits.mockClear();
    invoke.mockResolvedValue(null);
    fireEvent.click(screen.getByText("Entry 1"));
    expect(screen.getAllByRole("listitem").map((li) => li.className)).toEqual(["item read", "item unread"]);
    expect(commits).not.toHaveBeenCalled();
  });

  it("counts only the entries the tile lists, and marks them all read at once", async () => {
    const items = Array.from({ length: 5 }, (_, n) => entry(n));
    await showTile(items, tileWith({ layout: { x: 0, y: 0, w: 2, h: 1 } }));
    expect(badge()).toBe("3");
    fireEvent.click(markAll());
    expect(badge()).toBeNull();
    expect(markAll().disabled).toBe(true);
    expect(screen.getAllByRole("listitem").map((li) => li.className)).toEqual(
      Array(3).fill("item read"),
    );
  });
});

describe("read marks in the entry store", () => {
  it("marks ten entries with 700 KB links read in one call of short keys", async () => {
    const items = Array.from({ length: 10 }, (_, n) =>
      entry(n, { link: `https://news.test/${"x".repeat(700_000)}/${n}` }),
    );
    await showTile(items);
    fireEvent.click(screen.getByRole("button", { name: "Mark all as read" }));
    expect(document.querySelector(".unread-badge")).toBeNull();

    const marks = pageEntryStore.calls.filter(([method]) => method === "setEntryState");
    expect(marks).toHaveLength(1);
    const [, entries, change] = marks[0] as [string, EntryRef[], StateChange];
    expect(change).toEqual({ read: true });
    expect(entries.map(({ feedId }) => feedId)).toEqual(Array(10).fill(feed.id));
    expect(new Set(entries.map(({ key }) => key)).size).toBe(10);
    expect(JSON.stringify(entries).length).toBeLessThan(1_000);
  });
});

describe("filters", () => {
  const badge = () => document.querySelector(".unread-badge .unread-count")?.textContent ?? null;

  it("lists and counts only the entries its filters let through", async () => {
    const items = [
      entry(1, { title: "Sponsored: a deal" }),
      entry(2, { description: "<p>Our <b>sponsored</b> post</p>" }),
      ...Array.from({ length: 12 }, (_, n) => entry(n + 3)),
    ];
    await showTile(items, tileWith({ filters: { exclude: ["sponsored"], include: [] } }));
    const titles = screen.getAllByRole("listitem").map((li) => li.querySelector(".item-title")?.textContent);
    expect(titles).toEqual(Array.from({ length: 10 }, (_, n) => `Entry ${n + 3}`));
    expect(badge()).toBe("10");
  });

  it("says so when its filters hide every entry", async () => {
    await showTile([entry(1), entry(2)], tileWith({ filters: { exclude: [], include: ["elections"] } }));
    expect(screen.getByText("No entries match this tile's filters")).toBeTruthy();
    expect(screen.queryByRole("listitem")).toBeNull();
    expect(badge()).toBeNull();
  });
});

describe("freshness", () => {
  it("says when the list was fetched and, after a failure, when it was last good", async () => {
    vi.useFakeTimers({ now: new Date("2024-03-05T12:00:00Z"), toFake: ["Date", "setInterval"] });
    invoke.mockResolvedValue([entry(1)]);
    render(<FeedTile tile={tileWith()} feed={feed} />);
    await act(async () => {});
    expect(screen.getByText("Updated moments ago").getAttribute("title")).toBeTruthy();

    await act(async () => vi.advanceTimersByTime(5 * 60_000));
    expect(screen.getByText("Updated 5 min ago")).toBeTruthy();

    invoke.mockRejectedValue("Failed to fetch feed: connection refused");
    await act(async () => fireEvent.click(refreshButton()));
    expect(screen.getByText("Failed to fetch feed")).toBeTruthy();
    expect(screen.getByText("Last updated 5 min ago")).toBeTruthy();
    expect(screen.queryByText("Failed to fetch feed: connection refused")).toBeNull();
    const details = screen.getByRole("button", { name: "Details" });
    fireEvent.click(details);
    expect(screen.getByText("Failed to fetch feed: connection refused")).toBeTruthy();
    expect(details.getAttribute("aria-expanded")).toBe("true");
  });

  it("says never when no fetch has succeeded", async () => {
    invoke.mockRejectedValue("Unable to parse feed as RSS or Atom");
    render(<FeedTile tile={tileWith()} feed={feed} />);
    expect(await screen.findByText("Never updated")).toBeTruthy();
  });
});
