import { act, cleanup, fireEvent, screen, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Feed, Tile } from "../../model/appData";
import { newCombinedTile } from "./record";
import type { FeedItem } from "../../model/feedItems";
import CombinedTile from "./CombinedTile";
import FeedTile from "../feed/FeedTile";
import { pending } from "../../testing/pending";
import { render, storesWithoutOffsets } from "../../testing/render";
import { setUpTileTests } from "../../testing/tileTests";
import { feedEntry } from "../../testing/feedEntries";
import { settle } from "../../testing/settle";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host", () => ({ invoke }));

const news: Feed = { id: "feed-1", title: "News", url: "https://news.test/rss", refreshInterval: 30 };
const blog: Feed = { id: "feed-2", title: "Blog", url: "https://blog.test/rss", refreshInterval: 30 };

function tileWith(changes: Partial<Tile> = {}): Tile {
  return { ...newCombinedTile("tile-1", "Morning", [news.id, blog.id]), ...changes };
}

const entry = feedEntry;

/** The fake host: each feed's answer by its address. */
function answers(byUrl: Record<string, FeedItem[] | string>) {
  invoke.mockImplementation((command: string, args: { url: string }) => {
    if (command !== "fetch_rss_feed") return Promise.resolve(null);
    const answer = byUrl[args.url];
    return typeof answer === "string" ? Promise.reject(answer) : Promise.resolve(answer);
  });
}

const titles = () => screen.queryAllByRole("listitem").map((li) => li.querySelector(".item-title")?.textContent);
const sources = () => screen.queryAllByRole("listitem").map((li) => li.querySelector(".item-source")?.textContent);
const fetches = () => invoke.mock.calls.filter(([command]) => command === "fetch_rss_feed").length;
const badge = () => document.querySelector(".unread-badge .unread-count")?.textContent ?? null;

async function show(tile = tileWith(), feeds = [news, blog]) {
  const view = render(<CombinedTile tile={tile} feeds={feeds} />);
  await settle();
  return view;
}

setUpTileTests(invoke);

describe("the list", () => {
  it("merges its feeds newest first under its name, each entry naming its feed", async () => {
    answers({
      [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z"), entry(news, 2, "")],
      [blog.url]: [entry(blog, 1, "2024-03-05T10:00:00Z"), entry(blog, 2, "2024-03-01T00:00:00Z")],
    });
    const { container } = await show(tileWith({ displayMode: "detailed" }));
    expect(invoke).toHaveBeenCalledWith("fetch_rss_feed", { url: news.url, feedId: news.id });
    expect(invoke).toHaveBeenCalledWith("fetch_rss_feed", { url: blog.url, feedId: blog.id });
    expect(screen.getByRole("heading", { name: "Morning" })).toBeTruthy();
    expect((container.firstElementChild as HTMLElement).className).toBe("tavrin-tile combined-tile detailed");
    expect(titles()).toEqual(["Blog 1", "News 1", "Blog 2", "News 2"]);
    expect(sources()).toEqual(["Blog", "News", "Blog", "News"]);
    expect(badge()).toBe("4");
  });

  it.each([
    [1, 3],
    [3, 10],
  ])("a tile %i row(s) high lists %i entries", async (h, count) => {
    const many = (feed: Feed) => Array.from({ length: 8 }, (_, n) => entry(feed, n, `2024-03-0${n + 1}T00:00:00Z`));
    answers({ [news.url]: many(news), [blog.url]: many(blog) });
    await show(tileWith({ layout: { x: 0, y: 0, w: 3, h } }));
    expect(titles()).toHaveLength(count);
    expect(titles()[0]).toBe("News 7");
  });

  it("filters the merged list, and says so when nothing is left", async () => {
    answers({
      [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z", { title: "Sponsored: deal" })],
      [blog.url]: [entry(blog, 1, "2024-03-04T00:00:00Z")],
    });
    const { rerender } = await show(tileWith({ filters: { exclude: ["sponsored"], include: [] } }));
    expect(titles()).toEqual(["Blog 1"]);
    expect(badge()).toBe("1");

    rerender(<CombinedTile tile={tileWith({ filters: { exclude: [], include: ["weather"] } })} feeds={[news, blog]} />);
    expect(screen.getByText("No entries match this tile's filters")).toBeTruthy();
    expect(badge()).toBeNull();
  });

  it("opens entries like a feed tile and marks them read with their own feed", async () => {
    answers({
      [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z")],
      [blog.url]: [entry(blog, 1, "2024-03-04T00:00:00Z"), entry(blog, 2, "2024-03-03T00:00:00Z")],
    });
    const { unmount } = await show();
    fireEvent.keyDown(screen.getByRole("link", { name: /Blog 1/ }), { key: "Enter" });
    expect(invoke).toHaveBeenCalledWith("open_url", { url: `${blog.url}/1` });
    expect(badge()).toBe("2");
    unmount();

    // The blog's own tile knows the entry is read.
    render(<FeedTile tile={{ ...tileWith(), type: "rss", feedId: blog.id }} feed={blog} />);
    await settle();
    expect(screen.getAllByRole("listitem").map((li) => li.className)).toEqual(["item read", "item unread"]);

    fireEvent.click(screen.getByRole("button", { name: "Mark all as read" }));
    cleanup();
    await show();
    expect(badge()).toBe("1");
  });
});

  it("previews an entry with its own feed's name and address", async () => {
    answers({
      [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z")],
      [blog.url]: [entry(blog, 1, "2024-03-04T00:00:00Z", { content: '<p>Hi <img src="pic.png" alt="pic"></p>' })],
    });
    await show();
    fireEvent.keyDown(screen.getByRole("link", { name: /Blog 1/ }), { key: "p" });
    const dialog = screen.getByRole("dialog");
    expect(within(dialog).getByText("Blog")).toBeTruthy();
    expect(within(dialog).getByRole("img", { name: "pic" }).getAttribute("src")).toBe("https://blog.test/pic.png");
    expect(badge()).toBe("1");
  });

describe("failing feeds", () => {
  it("keeps the other feeds' entries and names the failure behind Details", async () => {
    answers({
      [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z")],
      [blog.url]: "Failed to fetch feed: connection refused",
    });
    await show();
    expect(titles()).toEqual(["News 1"]);
    expect(screen.getByText("1 of 2 feeds could not be updated")).toBeTruthy();
    expect(console.error).toHaveBeenCalledExactlyOnceWith("Error fetching feed:", "Failed to fetch feed: connection refused");
    const details = screen.getByRole("button", { name: "Details" });
    fireEvent.click(details);
    expect(details.getAttribute("aria-expanded")).toBe("true");
    expect(screen.getByText("Blog: Failed to fetch feed: connection refused")).toBeTruthy();

    // The next refresh that reaches the blog clears the line.
    answers({
      [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z")],
      [blog.url]: [entry(blog, 1, "2024-03-06T00:00:00Z")],
    });
    await act(async () => fireEvent.click(screen.getByRole("button", { name: "Refresh" })));
    await settle();
    expect(titles()).toEqual(["Blog 1", "News 1"]);
    expect(screen.queryByText(/could not be updated/)).toBeNull();
  });

  it("shows the error view when every feed fails before any answered", async () => {
    answers({ [news.url]: "Request failed: timeout", [blog.url]: "Request failed: reset" });
    const { container } = await show();
    expect((container.firstElementChild as HTMLElement).className).toBe("tavrin-tile combined-tile error");
    expect(screen.getByText("Failed to fetch feed")).toBeTruthy();
    expect(screen.getByText("Never updated")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Details" }));
    expect(document.querySelector(".error-details")?.textContent).toBe(
      "News: Request failed: timeout\nBlog: Request failed: reset",
    );
  });
});

describe("fetching", () => {
  it("shows the loading view until a first feed answers", async () => {
    const slow = pending<FeedItem[]>();
    invoke.mockImplementation((_: string, args: { url: string }) =>
      args.url === news.url ? slow.promise : new Promise(() => {}),
    );
    const { container } = render(<CombinedTile tile={tileWith()} feeds={[news, blog]} />);
    expect((container.firstElementChild as HTMLElement).className).toBe("tavrin-tile combined-tile loading");
    await act(async () => slow.resolve([entry(news, 1, "2024-03-05T09:00:00Z")]));
    expect(titles()).toEqual(["News 1"]);
    const refresh = screen.getByRole("button", { name: "Refresh" }) as HTMLButtonElement;
    expect(refresh.getAttribute("aria-disabled")).toBe("true");
  });

  it.each([
    [1, 60_000],
    [undefined, 1_800_000],
  ])("refreshes all its feeds on one timer of %s minutes", async (minutes, period) => {
    vi.useFakeTimers();
    answers({ [news.url]: [], [blog.url]: [] });
    render(<CombinedTile tile={tileWith({ refreshInterval: minutes })} feeds={[{ ...news, refreshInterval: 1 }, blog]} />, {
      stores: storesWithoutOffsets(),
    });
    await act(async () => vi.advanceTimersByTime(period - 1));
    expect(fetches()).toBe(2);
    await act(async () => vi.advanceTimersByTime(1));
    expect(fetches()).toBe(4);
  });

  it("retries only its failing feed after a minute, and a rebuild with the same feeds fetches nothing", async () => {
    vi.useFakeTimers();
    answers({ [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z")], [blog.url]: "HTTP 503" });
    const stores = storesWithoutOffsets();
    const { rerender } = render(<CombinedTile tile={tileWith()} feeds={[news, blog]} />, { stores });
    await act(async () => vi.advanceTimersByTime(0));
    const calls = () => invoke.mock.calls.filter(([command]) => command === "fetch_rss_feed").map(([, args]) => args.url);
    expect(calls()).toEqual([news.url, blog.url]);

    rerender(<CombinedTile tile={{ ...tileWith() }} feeds={[{ ...news }, { ...blog }]} />);
    await act(async () => vi.advanceTimersByTime(60_000 - 1));
    expect(calls()).toHaveLength(2);
    await act(async () => vi.advanceTimersByTime(1));
    expect(calls()).toEqual([news.url, blog.url, blog.url]);
  });

  it("shares one fetch with a feed tile showing the same feed", async () => {
    answers({ [news.url]: [entry(news, 1, "2024-03-05T09:00:00Z")], [blog.url]: [] });
    render(
      <>
        <FeedTile tile={{ ...tileWith(), type: "rss", feedId: news.id }} feed={news} />
        <CombinedTile tile={tileWith()} feeds={[news, blog]} />
      </>,
    );
    await settle();
    expect(fetches()).toBe(2);
    const tiles = document.querySelectorAll(".tavrin-tile");
    expect(within(tiles[0] as HTMLElement).getByText("News 1")).toBeTruthy();
    expect(within(tiles[1] as HTMLElement).getByText("News 1")).toBeTruthy();
  });
});
