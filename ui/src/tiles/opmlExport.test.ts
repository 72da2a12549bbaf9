import { expect, it } from "vitest";
import type { Feed } from "../model/appData";
import { newCombinedTile } from "./combined/record";
import { newFeedTile } from "./feed/record";
import { newMarketTile } from "./market/record";
import { listedFeedCount, subscriptionList } from "./opmlExport";

const feeds: Feed[] = [1, 2, 3, 4, 5].map((n) => ({ id: `feed-${n}`, title: `F${n}`, url: `https://${n}.test/` }));

it("lists combined tiles as folders, then plain tiles' feeds, then feeds no tile shows", () => {
  const tiles = [
    newFeedTile("feed-3", 1),
    newCombinedTile("tile-2", "Both", ["feed-2", "feed-1", "gone"]),
    newMarketTile("watch-1", 3),
    newCombinedTile("tile-4", "Nothing left", ["gone"]),
    newFeedTile("feed-1", 5),
    newFeedTile("feed-3", 6),
  ];
  const list = subscriptionList({ feeds, tiles });
  const ids = (list: readonly Feed[]) => list.map((feed) => feed.id);
  expect(list.folders.map((folder) => [folder.name, ids(folder.feeds)])).toEqual([["Both", ["feed-2", "feed-1"]]]);
  expect(ids(list.feeds)).toEqual(["feed-3", "feed-1", "feed-4", "feed-5"]);
  expect(listedFeedCount(list)).toBe(5);
});
