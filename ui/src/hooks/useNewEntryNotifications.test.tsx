import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { act } from "@testing-library/react";
import { useEffect } from "react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { Feed, Tile } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import { render } from "../testing/render";
import { feedEntriesKey } from "../model/storeKeys";
import {
  NEWS_GATHER_MS,
  useNewEntryNotifications,
} from "./useNewEntryNotifications";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const feed = (n: number): Feed => ({
  id: `feed-${n}`,
  title: `Feed ${n}`,
  url: `https://f${n}.test/rss`,
});
const tile = (n: number, extra: Partial<Tile> = {}): Tile => ({
  id: `tile-${n}`,
  type: "rss",
  feedId: `feed-${n}`,
  layout: { x: 0, y: 0, w: 2, h: 2 },
  notify: true,
  ...extra,
});
const item = (n: number): FeedItem => ({
  id: `random-${Math.random()}`,
  feedId: "",
  title: `Entry ${n}`,
  link: `https://x.test/${n}`,
  description: null,
  content: null,
  author: null,
  pubDate: new Date(Date.UTC(2024, 0, n)).toISOString(),
  pubDateRaw: null,
  thumbnail: null,
  read: false,
});

let store: QueryClient;
function Page({ tiles, feeds }: { tiles: Tile[]; feeds: Feed[] }) {
  const client = useQueryClient();
  useEffect(() => {
    store = client;
  }, [client]);
  useNewEntryNotifications({ tiles, feeds, watches: [] });
  return null;
}

/** One fetch of the feed through the store, as a tile's refresh does. */
async function fetched(of: Feed, entries: number[]) {
  await act(() =>
    store.fetchQuery({ queryKey: feedEntriesKey(of), queryFn: () => Promise.resolve(entries.map(item)) }),
  );
}

/** What the host was asked to show, once the gathering time has passed. */
function announced() {
  act(() => vi.advanceTimersByTime(NEWS_GATHER_MS));
  const shown = invoke.mock.calls.filter(([command]) => command === "show_notification");
  invoke.mockClear();
  return shown.map(([, args]) => args);
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout", "Date"] });
  invoke.mockReset();
  invoke.mockResolvedValue(null);
  localStorage.clear();
});
afterEach(() => {
  vi.useRealTimers();
});

describe("notifications for new entries", () => {
  it("announces what a notifying tile never saw, never on its first fetch, never twice", async () => {
    const feeds = [feed(1), feed(2)];
    render(<Page tiles={[tile(1), tile(2, { notify: false })]} feeds={feeds} />);

    await fetched(feeds[0], [2, 1]);
    await fetched(feeds[1], [2, 1]);
    expect(announced()).toEqual([]);

    await fetched(feeds[0], [4, 3, 2, 1]);
    await fetched(feeds[1], [4, 3, 2, 1]);
    expect(announced()).toEqual([
      { title: "Feed 1: 2 new entries", body: "Entry 4\nEntry 3", link: "https://x.test/4" },
    ]);

    await fetched(feeds[0], [4, 3, 2, 1]);
    expect(announced()).toEqual([]);
  });

  it("remembers what was seen across a restart", async () => {
    const feeds = [feed(1)];
    const first = render(<Page tiles={[tile(1)]} feeds={feeds} />);
    await fetched(feeds[0], [1]);
    first.unmount();
    render(<Page tiles={[tile(1)]} feeds={feeds} />);
    await fetched(feeds[0], [1]);
    expect(announced()).toEqual([]);
    await fetched(feeds[0], [2, 1]);
    expect(announced()).toEqual([{ title: "Feed 1: Entry 2", body: "", link: "https://x.test/2" }]);
  });

  it("announces only the entries the tile's filters let through", async () => {
    const feeds = [feed(1)];
    render(<Page tiles={[tile(1, { filters: { exclude: ["entry 3"], include: [] } })]} feeds={feeds} />);
    await fetched(feeds[0], [1]);
    await fetched(feeds[0], [3, 1]);
    expect(announced()).toEqual([]);
    await fetched(feeds[0], [4, 3, 1]);
    expect(announced()).toEqual([{ title: "Feed 1: Entry 4", body: "", link: "https://x.test/4" }]);
  });

  it("gathers a combined tile's feeds into one, and many tiles into a summary", async () => {
    const feeds = [1, 2, 3, 4, 5].map(feed);
    const combined = tile(9, { type: "folder", name: "Tech", feedIds: ["feed-4", "feed-5"] });
    delete combined.feedId;
    render(<Page tiles={[tile(1), tile(2), tile(3), combined]} feeds={feeds} />);
    for (const f of feeds) await fetched(f, [1]);
    expect(announced()).toEqual([]);

    await fetched(feeds[3], [2, 1]);
    await fetched(feeds[4], [3, 1]);
    expect(announced()).toEqual([
      { title: "Tech: 2 new entries", body: "Entry 3\nEntry 2", link: "https://x.test/3" },
    ]);

    // Three more tiles within the same minute make four: one summary.
    act(() => vi.advanceTimersByTime(20_000));
    for (const f of feeds.slice(0, 3)) await fetched(f, [5, 4, 1]);
    expect(announced()).toEqual([
      { title: "6 new entries in 3 tiles", body: "Feed 1, Feed 2, Feed 3", link: "" },
    ]);
  });

  it("starts over when a tile stops notifying, takes what is held as seen when it begins", async () => {
    const feeds = [feed(1)];
    const page = render(<Page tiles={[tile(1)]} feeds={feeds} />);
    await fetched(feeds[0], [1]);
    page.rerender(<Page tiles={[tile(1, { notify: false })]} feeds={feeds} />);
    await fetched(feeds[0], [2, 1]);
    page.rerender(<Page tiles={[tile(1)]} feeds={feeds} />);
    await fetched(feeds[0], [2, 1]);
    expect(announced()).toEqual([]);

    // A new address is a new feed to the tile; answers for the old one are no news.
    const moved = [{ ...feeds[0], url: "https://moved.test/rss" }];
    page.rerender(<Page tiles={[tile(1)]} feeds={moved} />);
    await fetched(feeds[0], [9, 2, 1]);
    await fetched(moved[0], [7]);
    expect(announced()).toEqual([]);
    await fetched(moved[0], [8, 7]);
    expect(announced()).toEqual([{ title: "Feed 1: Entry 8", body: "", link: "https://x.test/8" }]);
  });
});
