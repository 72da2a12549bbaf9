import { describe, expect, it } from "vitest";
import {
  forgetSeen,
  noteFetchedEntries,
  parseSeenEntries,
  type SeenEntries,
} from "./newEntries";
import { entryKey } from "./readState";

const DAY = 24 * 60 * 60 * 1000;
const entry = (n: number) => ({
  title: `Entry ${n}`,
  link: `https://x.example/${n}`,
  pubDateRaw: null,
});
const titles = (items: { title: string }[]) => items.map((item) => item.title);

describe("news of a notifying tile", () => {
  it("first fetch only sets what is seen; later fetches bring what is new, once", () => {
    let seen: SeenEntries = {};
    let note = noteFetchedEntries(seen, "tile-1", "feed-1", [entry(1), entry(2)], 1);
    expect(note.fresh).toEqual([]);
    seen = note.seen;

    note = noteFetchedEntries(seen, "tile-1", "feed-1", [entry(4), entry(3), entry(1)], 2);
    expect(titles(note.fresh)).toEqual(["Entry 4", "Entry 3"]);
    seen = note.seen;
    // Entry 2 left the feed; it is still known, so its return is no news.
    note = noteFetchedEntries(seen, "tile-1", "feed-1", [entry(4), entry(2)], 3);
    expect(note.fresh).toEqual([]);
  });

  it("keeps tiles and feeds apart: each starts with a first fetch of its own", () => {
    let seen = noteFetchedEntries({}, "tile-1", "feed-1", [entry(1)], 1).seen;
    // A second feed of a combined tile, and another tile on the same feed.
    expect(noteFetchedEntries(seen, "tile-1", "feed-2", [entry(5)], 2).fresh).toEqual([]);
    expect(noteFetchedEntries(seen, "tile-2", "feed-1", [entry(5)], 2).fresh).toEqual([]);
    // An empty first answer still counts as the first fetch.
    seen = noteFetchedEntries(seen, "tile-1", "feed-3", [], 2).seen;
    expect(titles(noteFetchedEntries(seen, "tile-1", "feed-3", [entry(7)], 3).fresh)).toEqual([
      "Entry 7",
    ]);
  });

  it("stays bounded like the read marks, keeping what the feed still lists", () => {
    const now = 200 * DAY;
    const old = Object.fromEntries(
      Array.from({ length: 1500 }, (_, n) => [entryKey(entry(n)), n < 1200 ? DAY : now - DAY]),
    );
    const before = { "tile-1": { "feed-1": old } };
    const { seen } = noteFetchedEntries(before, "tile-1", "feed-1", [entry(0)], now);
    const kept = seen["tile-1"]["feed-1"];
    // 300 seen lately, plus the newest of the old up to 1,000, plus the one fetched now.
    expect(Object.keys(kept)).toHaveLength(1000);
    expect(kept[entryKey(entry(0))]).toBe(now);
  });

  it("forgets a tile's feeds one by one, and the tile with its last", () => {
    const seen: SeenEntries = {
      "tile-1": { "feed-1": { a: 1 }, "feed-2": { b: 1 } },
      "tile-2": { "feed-1": { c: 1 } },
    };
    expect(forgetSeen(seen, [["tile-3", "feed-1"], ["tile-1", "feed-9"]])).toBe(seen);
    expect(forgetSeen(seen, [["tile-1", "feed-2"], ["tile-2", "feed-1"]])).toEqual({
      "tile-1": { "feed-1": { a: 1 } },
    });
    expect(seen["tile-2"]).toEqual({ "feed-1": { c: 1 } });
  });

  it.each([
    ["nothing stored", null, {}],
    ["not JSON", "{", {}],
    ["a list", "[]", {}],
    ["bad parts dropped", '{"t":{"f":{"k":1,"x":"y"},"g":3},"u":2}', { t: { f: { k: 1 } } }],
  ])("reads stored state: %s", (_, text, expected) => {
    expect(parseSeenEntries(text)).toEqual(expected);
  });
});
