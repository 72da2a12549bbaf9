import { beforeEach, describe, expect, it, vi } from "vitest";
import type { StoringEntry } from "../model/storedEntries";
import { hostEntryStore } from "./entryStoreHost";

const invoke = vi.hoisted(() => vi.fn());
vi.mock("../host", () => ({ invoke }));

const item = (key: string): StoringEntry => ({
  id: `id ${key}`,
  feedId: "feed-1",
  title: key,
  link: "",
  description: null,
  content: null,
  author: null,
  pubDate: "",
  pubDateRaw: null,
  thumbnail: null,
  read: false,
  key,
  text: key,
});

const KEPT_NOTICE = "Stored entries could not be read. The file was kept as entries.sqlite.unreadable-20240305-120000; entries are fetched again.";

let notices: string[];
let store: ReturnType<typeof hostEntryStore>;

beforeEach(() => {
  invoke.mockReset();
  notices = [];
  store = hostEntryStore((text) => notices.push(text));
});

describe("the host's entry store", () => {
  it("hands over a fetch answer as it is and reads each entry's state by its key", async () => {
    invoke.mockResolvedValue({
      states: [
        { key: "b", read: true, saved: false },
        { key: "a", read: false, saved: true },
      ],
    });
    const flags = await store.storeEntries("feed-1", "Example News", [item("a"), item("b"), item("c")]);
    expect(invoke).toHaveBeenCalledWith("store_entries", {
      feedId: "feed-1",
      feedTitle: "Example News",
      items: [item("a"), item("b"), item("c")],
    });
    expect(flags).toEqual([
      { read: false, saved: true },
      { read: true, saved: false },
      { read: false, saved: false },
    ]);
  });

  it("sends only the flags a change names", async () => {
    invoke.mockResolvedValue({});
    await store.setEntryState([{ feedId: "feed-1", key: "a" }], { saved: true });
    await store.setEntryState([{ feedId: "feed-1", key: "a" }], { read: true, saved: undefined });
    expect(invoke.mock.calls).toEqual([
      ["set_entry_state", { entries: [{ feedId: "feed-1", key: "a" }], saved: true }],
      ["set_entry_state", { entries: [{ feedId: "feed-1", key: "a" }], read: true }],
    ]);
  });

  it.each([
    ["nothing", undefined],
    ["a bare list", []],
    ["a text", "ok"],
  ])("reads %s as an answer with nothing in it", async (_, answer) => {
    invoke.mockResolvedValue(answer);
    expect(await store.storeEntries("feed-1", "", [item("a")])).toEqual([{ read: false, saved: false }]);
    expect(await store.loadEntries(["feed-1"], 50)).toEqual([]);
    expect(await store.savedEntries(100)).toEqual([]);
    expect(await store.searchEntries("word", 50)).toEqual([]);
    await store.forgetFeedEntries("feed-1");
    expect(notices).toEqual([]);
  });

  it("shows an answer's notice and still reads the answer", async () => {
    invoke.mockResolvedValue({ notice: KEPT_NOTICE, feeds: [{ feedId: "feed-1", fetchedAt: null, items: [] }] });
    expect(await store.loadEntries(["feed-1"], 50)).toEqual([{ feedId: "feed-1", fetchedAt: null, items: [] }]);
    expect(notices).toEqual([KEPT_NOTICE]);
  });

  it.each([
    ["the host's text", "Entries could not be stored: the folder is read-only. The dashboard still works from the network."],
    ["a bridge failure's message", new Error("Host bridge is not available")],
  ])("shows %s for a failure and rejects with it", async (_, failure) => {
    const text = failure instanceof Error ? failure.message : failure;
    invoke.mockRejectedValue(failure);
    await expect(store.savedEntries(100, 1_709_000_000_000)).rejects.toBe(text);
    expect(invoke).toHaveBeenCalledWith("saved_entries", { limit: 100, before: 1_709_000_000_000 });
    expect(notices).toEqual([text]);
  });

  it("keeps and loads an entry's full article by its feed and key", async () => {
    const entry = { feedId: "feed-1", key: "link:https://news.test/1" };
    invoke.mockResolvedValueOnce({});
    await store.storeArticle(entry, { html: "<p>x</p>", text: "x" });
    invoke.mockResolvedValueOnce({ article: { html: "<p>x</p>", text: "x", storedAt: 5 } });
    expect(await store.loadArticle(entry)).toEqual({ html: "<p>x</p>", text: "x", storedAt: 5 });
    invoke.mockResolvedValueOnce({ article: null });
    expect(await store.loadArticle(entry)).toBeNull();
    expect(invoke.mock.calls).toEqual([
      ["store_article", { ...entry, html: "<p>x</p>", text: "x" }],
      ["load_article", entry],
      ["load_article", entry],
    ]);
  });

  it("leaves a failed search's text to the search panel", async () => {
    invoke.mockRejectedValue("Search text is too long.");
    await expect(store.searchEntries("word ".repeat(300), 50)).rejects.toBe("Search text is too long.");
    expect(notices).toEqual([]);
  });
});
