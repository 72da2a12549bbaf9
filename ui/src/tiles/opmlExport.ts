// What an OPML export lists, taken from the tiles, so a list goes through
// another reader and back with its folders. No React here.

import type { AppData, Feed } from "../model/appData";
import type { SubscriptionList } from "../model/opml";
import { memberFeeds, readCombinedTile } from "./combined/record";
import { plainFeedId } from "./tileListChanges";

/**
 * Each combined tile as a folder of its feeds, in tile order; then the feeds
 * of plain tiles in tile order, and last the feeds no tile shows, so that no
 * subscription is left out. A feed stands alone at most once.
 */
export function subscriptionList({ feeds, tiles }: Pick<AppData, "feeds" | "tiles">): SubscriptionList {
  const folders = tiles
    .flatMap((tile) => readCombinedTile(tile) ?? [])
    .map((combined) => ({ name: combined.name, feeds: memberFeeds(combined, feeds) }))
    .filter((folder) => folder.feeds.length > 0);
  const inFolders = new Set(folders.flatMap((folder) => folder.feeds.map((feed) => feed.id)));
  const byId = new Map(feeds.map((feed) => [feed.id, feed]));
  const alone = new Map<string, Feed>();
  for (const tile of tiles) {
    const feed = byId.get(plainFeedId(tile) ?? "");
    if (feed) alone.set(feed.id, feed);
  }
  for (const feed of feeds) {
    if (!inFolders.has(feed.id) && !alone.has(feed.id)) alone.set(feed.id, feed);
  }
  return { folders, feeds: [...alone.values()] };
}

/** How many feeds the list holds, each counted once. */
export function listedFeedCount(list: SubscriptionList): number {
  const ids = new Set(list.feeds.map((feed) => feed.id));
  for (const folder of list.folders) for (const feed of folder.feeds) ids.add(feed.id);
  return ids.size;
}
