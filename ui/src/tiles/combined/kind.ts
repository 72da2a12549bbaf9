import { feedEntriesKey } from "../../model/storeKeys";
import { entryTileName } from "../entryList/entryLook";
import { defineTileKind } from "../kind";
import CombinedSettings from "./CombinedSettings";
import type { CombinedSettingsTarget } from "./settingsRules";
import CombinedTile, { type CombinedTileProps } from "./CombinedTile";
import { COMBINED_TILE_TYPE, memberFeeds, readCombinedTile, type CombinedTileRecord } from "./record";

/** A tile listing the entries of several feeds as one list. */
export const combinedTileKind = defineTileKind<CombinedTileRecord, CombinedTileProps, CombinedSettingsTarget>({
  types: [COMBINED_TILE_TYPE],
  read: readCombinedTile,
  resolve: (record, data) => {
    const feeds = memberFeeds(record, data.feeds);
    return feeds.length > 0 ? { tile: record.tile, feeds } : null;
  },
  sourceKeys: ({ feeds }) => feeds.map(feedEntriesKey),
  feedIds: (record) => record.feedIds,
  notifies: (record) => record.look.notify && record.feedIds.length > 0,
  name: (record, data) => entryTileName(record.tile, record.feedIds, data.feeds),
  owner: () => null,
  View: CombinedTile,
  settings: (record, data) => ({ tile: record.tile, feeds: data.feeds }),
  Settings: CombinedSettings,
});
