import { describe, expect, it } from "vitest";
import type { Feed, Tile } from "../model/appData";
import { newFeedTile } from "./feed/record";
import { newMarketTile } from "./market/record";
import { memberFeeds, newCombinedTile, readCombinedTile } from "./combined/record";
import { combineFeeds, splitCombinedTile, tilesWithoutFeed } from "./tileListChanges";

const feeds: Feed[] = ["feed-1", "feed-2", "feed-3"].map((id) => ({ id, title: id, url: `https://${id}.test/` }));
const plain = (n: number) => newFeedTile(`feed-${n}`, n);
const combined = (id: string, feedIds: string[]) => newCombinedTile(id, "Mixed", feedIds);
const ids = (tiles: Tile[]) => tiles.map((tile) => tile.id);

describe("combineFeeds", () => {
  it("replaces the members' plain tiles with one new 3 × 3 combined tile", () => {
    const other = combined("tile-9", ["feed-1"]);
    const tiles = [plain(1), newMarketTile("watch-1", 5), plain(2), plain(3), other];
    const { kept, fresh } = combineFeeds(tiles, ["feed-1", "feed-2", "feed-1"], "  Morning read ", 1);
    expect(ids(kept)).toEqual(["tile-5", "tile-3", "tile-9"]);
    expect(fresh).toEqual({
      id: "tile-4",
      type: "folder",
      name: "Morning read",
      feedIds: ["feed-1", "feed-2"],
      refreshInterval: 30,
      layout: { x: 0, y: 0, w: 3, h: 3 },
      style: {},
      displayMode: "compact",
    });
    expect("feedId" in fresh).toBe(false);
  });
});

describe("splitCombinedTile", () => {
  it("gives each existing member without a plain tile one, keeping mode, colours and filters", () => {
    const mixed: Tile = {
      ...combined("tile-50", ["feed-3", "gone", "feed-2", "feed-1"]),
      displayMode: "detailed",
      style: { backgroundColor: "#123" },
      filters: { exclude: ["ads"], include: [] },
    };
    const tiles = [plain(1), mixed, newMarketTile("watch-1", 7)];
    const { kept, fresh } = splitCombinedTile(tiles, "tile-50", feeds);
    expect(ids(kept)).toEqual(["tile-1", "tile-7"]);
    expect(fresh.map((tile) => [tile.id, tile.feedId])).toEqual([
      ["tile-3", "feed-3"],
      ["tile-4", "feed-2"],
    ]);
    expect(fresh[0]).toMatchObject({
      type: "rss",
      layout: { x: 0, y: 0, w: 2, h: 2 },
      displayMode: "detailed",
      style: { backgroundColor: "#123" },
      filters: { exclude: ["ads"], include: [] },
    });
  });

  it("leaves the list alone for a tile that is not combined", () => {
    const tiles = [plain(1)];
    expect(splitCombinedTile(tiles, "tile-1", feeds)).toEqual({ kept: tiles, fresh: [] });
  });
});

describe("tilesWithoutFeed", () => {
  it("drops the feed's tiles and membership, and combined tiles it leaves empty", () => {
    const tiles = [
      plain(1),
      combined("tile-10", ["feed-1", "feed-2"]),
      combined("tile-11", ["feed-1"]),
      combined("tile-12", []),
      newMarketTile("watch-1", 5),
    ];
    const result = tilesWithoutFeed(tiles, "feed-1");
    expect(ids(result)).toEqual(["tile-10", "tile-12", "tile-5"]);
    expect(result[0].feedIds).toEqual(["feed-2"]);
  });
});

it("reads stored member ids defensively, in the tile's order", () => {
  const stored = { ...combined("tile-1", []), feedIds: ["feed-2", 7, "feed-2", "missing", "feed-1"] } as Tile;
  const members = (tile: Tile) => memberFeeds(readCombinedTile(tile)!, feeds).map((feed) => feed.id);
  expect(members(stored)).toEqual(["feed-2", "feed-1"]);
  expect(members({ ...stored, feedIds: "feed-1" } as unknown as Tile)).toEqual([]);
});
