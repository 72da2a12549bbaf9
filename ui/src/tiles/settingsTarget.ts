// What the "Tile settings" dialog shows for a request: the form of the
// tile's kind with the records it edits. No React state here.

import type { ComponentType } from "react";
import type { AppData } from "../model/appData";
import { feedTileKind } from "./feed/kind";
import type { SettingsFormProps } from "./kind";
import { marketTileKind } from "./market/kind";
import { readTile, type TileKinds } from "./registry";
import { plainFeedId } from "./tileListChanges";

/** What the dialog was opened for: a tile (from its header), or a feed or a
 *  watch (from a manager's list). */
export type SettingsRequest = { tileId: string } | { feedId: string } | { watchId: string };

/** A form and the records it edits, as they are now. */
export interface SettingsTarget {
  Form: ComponentType<SettingsFormProps<unknown>>;
  target: unknown;
}

/**
 * The form and records a request edits; null once they are gone. A tile's
 * header edits what its kind offers (a feed tile: its feed and that tile); a
 * feed from the list edits its tile too when it has exactly one, since with
 * several it would be unclear which one the mode and colours are for.
 */
export function settingsTarget(kinds: TileKinds, data: AppData, request: SettingsRequest): SettingsTarget | null {
  if ("watchId" in request) {
    const watch = data.watches.find((w) => w.id === request.watchId);
    return watch ? { Form: marketTileKind.Settings, target: { watch } } : null;
  }
  if ("feedId" in request) {
    const feed = data.feeds.find((f) => f.id === request.feedId);
    if (!feed) return null;
    const tiles = data.tiles.filter((tile) => plainFeedId(tile) === feed.id);
    return { Form: feedTileKind.Settings, target: { feed, tile: tiles.length === 1 ? tiles[0] : null } };
  }
  const tile = data.tiles.find((t) => t.id === request.tileId);
  const read = tile ? readTile(kinds, tile) : null;
  const target = read ? read.kind.settings(read.record, data) : null;
  return read && target ? { Form: read.kind.Settings, target } : null;
}
