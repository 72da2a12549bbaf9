import { savedEntriesKey } from "../../model/storeKeys";
import { defineTileKind } from "../kind";
import { readSavedTile, SAVED_TILE_TYPE, type SavedTileRecord } from "./record";
import SavedSettings from "./SavedSettings";
import SavedTile, { type SavedTileProps } from "./SavedTile";
import type { SavedSettingsTarget } from "./settingsRules";

/** A tile listing the entries saved for later, of every feed. */
export const savedTileKind = defineTileKind<SavedTileRecord, SavedTileProps, SavedSettingsTarget>({
  types: [SAVED_TILE_TYPE],
  read: readSavedTile,
  resolve: (record, data) => ({ tile: record.tile, feeds: data.feeds }),
  sourceKeys: () => [savedEntriesKey()],
  // It lists no feed's answers: removing a feed leaves it, and its saved entries, be.
  feedIds: () => [],
  notifies: () => false,
  name: (record) => record.name,
  owner: () => null,
  View: SavedTile,
  settings: (record) => ({ tile: record.tile }),
  Settings: SavedSettings,
});
