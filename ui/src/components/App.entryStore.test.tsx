import { cleanup, fireEvent, screen, waitFor, within } from "@testing-library/react";
import userEvent from "@testing-library/user-event";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { OLD_READ_MARKS_KEY } from "../hooks/readMarksMove";
import type { FeedItem } from "../model/feedItems";
import { entryKey } from "../model/readState";
import type { EntryRef, StateChange, StoringEntry } from "../model/storedEntries";
import { pageEntryStore } from "../testing/memoryEntryStore";
import { render } from "../testing/render";
import App from "./App";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const DISK_FULL = "Entries could not be stored: the disk is full. The dashboard still works from the network.";

const feed = (id: string) => ({ id, title: id, url: `https://${id}.test/rss`, refreshInterval: 30 });
const feedTile = (id: string, feedId: string) => ({
  id,
  type: "rss",
  feedId,
  layout: { x: 0, y: 0, w: 2, h: 2 },
  style: {},
  displayMode: "compact",
});

function entry(feedId: string, title: string, changes: Partial<FeedItem> = {}): FeedItem {
  return {
    id: `${feedId} ${title}`,
    feedId,
    title,
    link: `https://${feedId}.test/${encodeURIComponent(title)}`,
    description: null,
    content: null,
    author: null,
    pubDate: "2024-03-05T12:00:00Z",
    pubDateRaw: null,
    thumbnail: null,
    read: false,
    ...changes,
  };
}

const calls = (command: string) => invoke.mock.calls.filter(([name]) => name === command).map(([, args]) => args);

/** Starts the page with a document of `feedIds`, each in a tile of its own
 *  and answering `answers[feedId]`. */
async function start(feedIds: string[], answers: Record<string, FeedItem[]> = {}) {
  const document = { feeds: feedIds.map(feed), watches: [], tiles: feedIds.map((id) => feedTile(`tile-${id}`, id)) };
  invoke.mockImplementation((command: string, args: Record<string, unknown>) => {
    if (command === "load_app_data") return Promise.resolve(JSON.stringify(document));
    if (command === "fetch_rss_feed") return Promise.resolve(answers[args.feedId as string] ?? []);
    // Every address is a feed that has one entry.
    if (command === "discover_feeds") {
      const items = [entry(args.feedId as string, "First")];
      return Promise.resolve([{ title: "Fresh News", url: args.url, type: "application/rss+xml", items }]);
    }
    return Promise.resolve(null);
  });
  render(<App />);
  await waitFor(() => expect(calls("save_app_data")).toHaveLength(1));
}

/** Each listed entry's title and whether it shows as read, tile by tile. */
function shownReads(): [string, boolean][] {
  return screen
    .getAllByRole("listitem")
    .map((item) => [item.querySelector(".item-title")!.textContent!, item.className === "item read"]);
}

const stateCalls = () =>
  pageEntryStore.calls.flatMap((call) => (call[0] === "setEntryState" ? [[call[1], call[2]] as [EntryRef[], StateChange]] : []));

beforeEach(() => {
  invoke.mockReset();
  localStorage.clear();
  vi.spyOn(console, "error").mockImplementation(() => {});
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe("read marks an earlier build kept in local storage", () => {
  const huge = entry("feed-a", "Huge", { link: `https://feed-a.test/${"p".repeat(600)}` });
  const noLink = entry("feed-b", "No link", { link: "", pubDateRaw: "Mon, 04 Mar 2024" });
  const answers = {
    "feed-a": [entry("feed-a", "One"), huge, entry("feed-a", "Three")],
    "feed-b": [noLink, entry("feed-b", "Two")],
  };
  // As that build wrote them: per feed, key → when last seen. feed-c has no
  // tile any more; its marks move all the same.
  const seen = 1_709_000_000_000;
  const old = {
    "feed-a": { "link:https://feed-a.test/One": seen, [entryKey(huge)]: seen },
    "feed-b": { 'entry:["No link","Mon, 04 Mar 2024"]': seen },
    "feed-c": Object.fromEntries(Array.from({ length: 600 }, (_, n) => [`link:https://feed-c.test/${n}`, seen - n])),
  };
  const marks = Object.entries(old).flatMap(([feedId, keys]) => Object.keys(keys).map((key) => ({ feedId, key })));
  const expectedReads: [string, boolean][] = [
    ["One", true],
    ["Huge", true],
    ["Three", false],
    ["No link", true],
    ["Two", false],
  ];

  it("moves every mark into the store in calls of at most 500, shows them read, and then lets the old copy go", async () => {
    expect(entryKey(huge)).toMatch(/^hash:/);
    localStorage.setItem(OLD_READ_MARKS_KEY, JSON.stringify(old));
    await start(["feed-a", "feed-b"], answers);
    await waitFor(() => expect(shownReads()).toEqual(expectedReads));
    await waitFor(() => expect(localStorage.getItem(OLD_READ_MARKS_KEY)).toBeNull());

    const sent = stateCalls();
    expect(sent.map(([refs, change]) => [refs.length, change])).toEqual([
      [500, { read: true }],
      [103, { read: true }],
    ]);
    expect(sent.flatMap(([refs]) => refs)).toEqual(marks);
    expect(pageEntryStore.flags("feed-c", "link:https://feed-c.test/599").read).toBe(true);
  });

  it("keeps the old copy when the store refuses, and moves it at the next start", async () => {
    localStorage.setItem(OLD_READ_MARKS_KEY, JSON.stringify(old));
    pageEntryStore.failure = DISK_FULL;
    await start(["feed-a", "feed-b"], answers);
    // The marks count in this session all the same.
    await waitFor(() => expect(shownReads()).toEqual(expectedReads));
    expect((await screen.findByRole("alert")).textContent).toContain(DISK_FULL);
    expect(localStorage.getItem(OLD_READ_MARKS_KEY)).toBe(JSON.stringify(old));

    cleanup();
    pageEntryStore.clear();
    await start(["feed-a", "feed-b"], answers);
    await waitFor(() => expect(localStorage.getItem(OLD_READ_MARKS_KEY)).toBeNull());
    expect(marks.every(({ feedId, key }) => pageEntryStore.flags(feedId, key).read)).toBe(true);
  });
});

describe("the entry store from the page", () => {
  it("asks for every feed's kept answer in one call as soon as the document is read, feeds without a tile too", async () => {
    const document = { feeds: ["a", "b", "c"].map(feed), watches: [], tiles: [feedTile("tile-a", "a"), feedTile("tile-b", "b")] };
    invoke.mockImplementation((command: string) =>
      Promise.resolve(command === "load_app_data" ? JSON.stringify(document) : command === "fetch_rss_feed" ? [] : null),
    );
    render(<App />);
    await waitFor(() => expect(calls("fetch_rss_feed")).toHaveLength(2));
    expect(pageEntryStore.calls.filter(([name]) => name === "loadEntries")).toEqual([["loadEntries", ["a", "b", "c"], 50]]);
  });

  it("marks entries read in the store as they are opened", async () => {
    await start(["feed-a"], { "feed-a": [entry("feed-a", "One"), entry("feed-a", "Two")] });
    const [first] = await screen.findAllByRole("link");
    fireEvent.keyDown(first, { key: "Enter" });
    expect(stateCalls()).toEqual([[[{ feedId: "feed-a", key: "link:https://feed-a.test/One" }], { read: true }]]);
    expect(calls("open_url")).toEqual([{ url: "https://feed-a.test/One" }]);
  });

  it("hands a new feed's first answer, from the check of its address, to the store", async () => {
    await start([]);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.type(screen.getByLabelText("RSS Feed URL *"), "https://fresh.test/rss");
    await user.click(screen.getByRole("button", { name: "Add Feed" }));
    await waitFor(() => expect(calls("save_app_data")).toHaveLength(2));
    const [added] = JSON.parse(calls("save_app_data")[1].data as string).feeds;
    await waitFor(() => expect(pageEntryStore.commands()).toContain("storeEntries"));
    const [, feedId, feedTitle, items] = pageEntryStore.calls.find(([method]) => method === "storeEntries") as [
      string,
      string,
      string,
      StoringEntry[],
    ];
    expect([feedId, feedTitle, items.map(({ key }) => key)]).toEqual([
      added.id,
      "Fresh News",
      [`link:https://${added.id}.test/First`],
    ]);
  });

  it("forgets a removed feed's entries in the store, and only that feed's", async () => {
    await start(["feed-a", "feed-b"]);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.click(screen.getByRole("button", { name: "Remove feed-a" }));
    expect(pageEntryStore.calls.filter(([method]) => method === "forgetFeedEntries")).toEqual([
      ["forgetFeedEntries", "feed-a"],
    ]);
  });

  it("shows a failing store's text in one notice, and keeps the marks for the session", async () => {
    pageEntryStore.failure = DISK_FULL;
    await start(["feed-a", "feed-b"], {
      "feed-a": [entry("feed-a", "One"), entry("feed-a", "Two")],
      "feed-b": [entry("feed-b", "Three")],
    });
    const [first, second] = await screen.findAllByRole("link");
    fireEvent.keyDown(first, { key: "Enter" });
    fireEvent.keyDown(second, { key: "Enter" });
    await waitFor(() => expect(pageEntryStore.commands().filter((name) => name === "storeEntries")).toHaveLength(2));
    expect(screen.getAllByRole("alert").map((alert) => alert.querySelector(".notice-text")!.textContent)).toEqual([DISK_FULL]);
    expect(shownReads()).toEqual([
      ["One", true],
      ["Two", true],
      ["Three", false],
    ]);

    fireEvent.click(within(screen.getByRole("alert")).getByRole("button", { name: "Dismiss" }));
    fireEvent.click(screen.getByRole("button", { name: "Refresh all" }));
    await waitFor(() => expect(pageEntryStore.commands().filter((name) => name === "storeEntries")).toHaveLength(4));
    expect(screen.queryByRole("alert")).toBeNull();
  });

  it("adds the saved entries tile from the feed manager, once", async () => {
    await start(["feed-a"]);
    const user = userEvent.setup();
    await user.click(screen.getByRole("button", { name: "Manage Feeds" }));
    await user.click(screen.getByRole("button", { name: "Add saved entries tile" }));
    const tiles = JSON.parse(calls("save_app_data").at(-1)!.data as string).tiles;
    expect(tiles.map(({ type }: { type: string }) => type)).toEqual(["rss", "saved"]);
    expect(screen.queryByRole("button", { name: "Add saved entries tile" })).toBeNull();
    expect(document.activeElement?.textContent).toBe("The saved entries tile was added to the dashboard.");
    await user.click(within(screen.getByRole("dialog")).getByRole("button", { name: "Close" }));
    expect(screen.getByRole("group", { name: "Saved for later" })).toBeTruthy();
  });
});
