import { feedEntriesKey } from "../../model/storeKeys";
import { entryTileName } from "../entryList/entryLook";
import { defineTileKind } from "../kind";
import FeedSettings from "./FeedSettings";
import type { FeedSettingsTarget } from "./settingsRules";
import FeedTile, { type FeedTileProps } from "./FeedTile";
import { FEED_TILE_TYPE, readFeedTile, type FeedTileRecord } from "./record";

/** A tile listing one feed's entries. */
export const feedTileKind = defineTileKind<FeedTileRecord, FeedTileProps, FeedSettingsTarget>({
  types: [FEED_TILE_TYPE],
  read: readFeedTile,
  resolve: (record, data) => {
    const feed = data.feeds.find((f) => f.id === record.feedId);
    return feed ? { tile: record.tile, feed } : null;
  },
  sourceKeys: ({ feed }) => [feedEntriesKey(feed)],
  feedIds: (record) => [record.feedId],
  notifies: (record) => record.look.notify,
  name: (record, data) => entryTileName(record.tile, [record.feedId], data.feeds),
  owner: () => null,
  View: FeedTile,
  settings: (record, data) => {
    const feed = data.feeds.find((f) => f.id === record.feedId);
    return feed ? { feed, tile: record.tile } : null;
  },
  Settings: FeedSettings,
});
