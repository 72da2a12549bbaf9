import { watchQuotesKey } from "../../model/storeKeys";
import { defineTileKind } from "../kind";
import { MARKET_TILE_TYPE, readMarketTile, type MarketTileRecord } from "./record";
import MarketTile, { type MarketTileProps } from "./MarketTile";
import WatchSettings from "./WatchSettings";
import type { WatchSettingsTarget } from "./settingsRules";

/** A tile showing one market watch's quotes. */
export const marketTileKind = defineTileKind<MarketTileRecord, MarketTileProps, WatchSettingsTarget>({
  types: [MARKET_TILE_TYPE],
  read: readMarketTile,
  resolve: (record, data) => {
    const watch = data.watches.find((w) => w.id === record.watchId);
    return watch ? { watch } : null;
  },
  sourceKeys: ({ watch }) => [watchQuotesKey(watch)],
  feedIds: () => [],
  notifies: () => false,
  name: (record, data) => data.watches.find((w) => w.id === record.watchId)?.name ?? "",
  owner: () => null,
  View: MarketTile,
  settings: (record, data) => {
    const watch = data.watches.find((w) => w.id === record.watchId);
    return watch ? { watch } : null;
  },
  Settings: WatchSettings,
});
