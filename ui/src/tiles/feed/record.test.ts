import { describe, expect, it } from "vitest";
import { newMarketTile } from "../market/record";
import { newFeedTile, newFeedTiles } from "./record";

describe("newFeedTiles", () => {
  it("gives every feed a default tile numbered like it, never reusing a tile id", () => {
    const feeds = ["feed-7", "feed-8", "feed-9"].map((id) => ({ id, title: id, url: "u" }));
    const existing = [newMarketTile("watch-8", 8)];
    expect(newFeedTiles(feeds, existing)).toEqual([
      newFeedTile("feed-7", 7),
      newFeedTile("feed-8", 9),
      newFeedTile("feed-9", 10),
    ]);
  });
});
