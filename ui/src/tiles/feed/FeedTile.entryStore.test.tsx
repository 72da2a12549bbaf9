import { act, fireEvent, screen, waitFor, within } from "@testing-library/react";
import { describe, expect, it, vi } from "vitest";
import type { Feed, Tile } from "../../model/appData";
import type { FeedItem } from "../../model/feedItems";
import { exactTimeText } from "../../model/freshness";
import type { StoringEntry } from "../../model/storedEntries";
import { feedEntry } from "../../testing/feedEntries";
import { pageEntryStore } from "../../testing/memoryEntryStore";
import { pending } from "../../testing/pending";
import { render } from "../../testing/render";
import { settle } from "../../testing/settle";
import { setUpTileTests } from "../../testing/tileTests";
import FeedTile from "./FeedTile";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../../host", () => ({ invoke }));

const feed: Feed = { id: "feed-1", title: "Example News", url: "https://news.test/rss", refreshInterval: 30 };
const other: Feed = { id: "feed-2", title: "Other News", url: "https://other.test/rss", refreshInterval: 30 };
const entry = (n: number, changes: Partial<FeedItem> = {}) => feedEntry(feed, n, "2024-03-05T12:00:00Z", changes);
const tileOf = ({ id }: Feed): Tile => ({ id: `tile-${id}`, type: "rss", feedId: id, layout: { x: 0, y: 0, w: 2, h: 2 } });

const FETCHED_AT = Date.UTC(2024, 2, 5, 12);

const calls = (method: string) => pageEntryStore.calls.filter(([name]) => name === method);
const items = () => screen.getAllByRole("listitem");

setUpTileTests(invoke);

describe("what the store kept from an earlier run", () => {
  it("lists it with its fetch time while the first fetch runs, loading every tile's feed in one call", async () => {
    pageEntryStore.keepAnswer(feed.id, feed.title, [entry(1), entry(2)], FETCHED_AT);
    invoke.mockReturnValue(pending().promise);
    render(
      <>
        <FeedTile tile={tileOf(feed)} feed={feed} />
        <FeedTile tile={tileOf(other)} feed={other} />
      </>,
    );
    expect(await screen.findByText("Example News 1")).toBeTruthy();
    expect(screen.getByText("Example News 2")).toBeTruthy();
    expect(document.querySelector(".tile-freshness")?.getAttribute("title")).toBe(exactTimeText(FETCHED_AT));
    // The fetch went out all the same and shows as busy.
    expect(invoke).toHaveBeenCalledWith("fetch_rss_feed", { url: feed.url, feedId: feed.id });
    expect(screen.getAllByRole("button", { name: "Refresh" })[0].getAttribute("aria-disabled")).toBe("true");
    expect(calls("loadEntries")).toEqual([["loadEntries", [feed.id, other.id], 50]]);
  });

  it.each([
    ["before the kept entries arrive", true],
    ["after the kept entries show", false],
  ])("lists it under the failure line when the fetch fails %s", async (_, failsFirst) => {
    pageEntryStore.keepAnswer(feed.id, feed.title, [entry(1)], FETCHED_AT);
    const answer = pending<FeedItem[]>();
    invoke.mockReturnValue(answer.promise);
    if (failsFirst) answer.reject("Request failed: could not resolve host");
    render(<FeedTile tile={tileOf(feed)} feed={feed} />);
    expect(await screen.findByText("Example News 1")).toBeTruthy();
    if (!failsFirst) await act(async () => answer.reject("Request failed: could not resolve host"));
    expect(await screen.findByText("Failed to fetch feed")).toBeTruthy();
    expect(screen.getByText(/^Last updated/).getAttribute("title")).toBe(exactTimeText(FETCHED_AT));
    expect(screen.getByText("Example News 1")).toBeTruthy();
  });
});

describe("every answer to the store", () => {
  it("hands each answer over once the tile shows it, with each entry's key and readable text", async () => {
    // Whether the tile showed the answer when it went to the store.
    const shownFirst: boolean[] = [];
    const storeEntries = pageEntryStore.storeEntries.bind(pageEntryStore);
    vi.spyOn(pageEntryStore, "storeEntries").mockImplementation((...args) => {
      shownFirst.push(screen.queryByText("Example News 1") !== null);
      return storeEntries(...args);
    });
    const first = entry(1, { description: "<p>About <b>one</b> &amp; more</p>" });
    const second = entry(2, { link: "", pubDateRaw: "Tue, 05 Mar 2024" });
    invoke.mockResolvedValue([first, second]);
    render(<FeedTile tile={tileOf(feed)} feed={feed} />);

    await waitFor(() => expect(calls("storeEntries")).toHaveLength(1));
    expect(shownFirst).toEqual([true]);
    const [, feedId, feedTitle, stored] = calls("storeEntries")[0] as [string, string, string, StoringEntry[]];
    expect([feedId, feedTitle]).toEqual([feed.id, feed.title]);
    expect(stored.map(({ key, text }) => [key, text])).toEqual([
      ["link:https://news.test/rss/1", "Example News 1\nAbout one & more"],
      ['entry:["Example News 2","Tue, 05 Mar 2024"]', "Example News 2"],
    ]);
    expect(stored[0]).toMatchObject(first);

    invoke.mockResolvedValue([first]);
    fireEvent.click(screen.getByRole("button", { name: "Refresh" }));
    await waitFor(() => expect(calls("storeEntries")).toHaveLength(2));
  });

  it("shows entries as read or saved when the store's answer says so", async () => {
    await pageEntryStore.setEntryState([{ feedId: feed.id, key: "link:https://news.test/rss/2" }], { read: true, saved: true });
    invoke.mockResolvedValue([entry(1), entry(2)]);
    render(<FeedTile tile={tileOf(feed)} feed={feed} />);
    await screen.findByText("Example News 1");
    await waitFor(() => expect(items()[1].className).toBe("item read"));
    expect(items()[0].className).toBe("item unread");
    expect(within(items()[1]).getByRole("button", { name: "Remove from saved" })).toBeTruthy();
  });
});

describe("saving for later", () => {
  const savedCalls = () => calls("setEntryState").map(([, entries, change]) => [entries, change]);
  const ref = [{ feedId: feed.id, key: "link:https://news.test/rss/1" }];

  it("saves from the entry's button and takes it out with the S key", async () => {
    invoke.mockResolvedValue([entry(1)]);
    render(<FeedTile tile={tileOf(feed)} feed={feed} />);
    await screen.findByText("Example News 1");
    fireEvent.click(within(items()[0]).getByRole("button", { name: "Save for later" }));
    expect(within(items()[0]).getByRole("button", { name: "Remove from saved" })).toBeTruthy();
    // Saving opens nothing and reads nothing.
    expect(items()[0].className).toBe("item unread");

    fireEvent.keyDown(within(items()[0]).getByRole("link"), { key: "s" });
    expect(within(items()[0]).getByRole("button", { name: "Save for later" })).toBeTruthy();
    expect(savedCalls()).toEqual([
      [ref, { saved: true }],
      [ref, { saved: false }],
    ]);
    await settle();
    expect(pageEntryStore.flags(feed.id, ref[0].key).saved).toBe(false);
  });

  it("saves from the preview, and the list follows", async () => {
    invoke.mockResolvedValue([entry(1)]);
    render(<FeedTile tile={tileOf(feed)} feed={feed} />);
    await screen.findByText("Example News 1");
    fireEvent.click(within(items()[0]).getByRole("button", { name: "Preview" }));
    const dialog = screen.getByRole("dialog");
    fireEvent.click(within(dialog).getByRole("button", { name: "Save for later" }));
    expect(within(dialog).getByRole("button", { name: "Remove from saved" })).toBeTruthy();
    expect(within(items()[0]).getByRole("button", { name: "Remove from saved" })).toBeTruthy();
    expect(savedCalls()).toEqual([
      [ref, { read: true }],
      [ref, { saved: true }],
    ]);
  });
});
