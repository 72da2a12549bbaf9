// The "Tile settings" dialog for a combined tile: its name, refresh
// interval, member feeds, display mode, notifications, colours and filters. Only what the
// user changed is written. No React.

import type { Feed, Tile } from "./appData";
import { combinedTileName, memberIds } from "./combinedTiles";
import { filterFields, withFilterFields, type FilterFields } from "./entryFilters";
import { FEED_REFRESH_MINUTES } from "./feedForm";
import {
  NO_COLOUR_EDITS,
  editedStyle,
  effectiveInterval,
  type ColourEdits,
  type FieldErrors,
  type SettingsResult,
} from "./tileSettings";

export const MISSING_TILE_NAME_TEXT = "Please enter a name";
export const NO_MEMBER_FEEDS_TEXT = "Keep at least one feed in this tile";

export interface CombinedSettingsForm {
  name: string;
  /** Minutes. */
  interval: number;
  /** The member feeds, in order. */
  feedIds: string[];
  /** "" while no mode is chosen (a stored value the page does not know). */
  mode: string;
  colours: ColourEdits;
  filters: FilterFields;
  /** Desktop notifications for the tile's new entries. */
  notify: boolean;
}

/** The form as the tile stands; members whose feed is gone are left out. */
export function combinedSettingsForm(tile: Tile, feeds: readonly Feed[]): CombinedSettingsForm {
  const known = new Set(feeds.map((feed) => feed.id));
  return {
    name: combinedTileName(tile),
    interval: effectiveInterval(tile.refreshInterval, FEED_REFRESH_MINUTES),
    feedIds: memberIds(tile).filter((id) => known.has(id)),
    mode: typeof tile.displayMode === "string" ? tile.displayMode : "",
    colours: NO_COLOUR_EDITS,
    filters: filterFields(tile),
    notify: tile.notify === true,
  };
}

/** The feeds a member list can take: those not in it yet, in feed order. */
export function feedsToAdd(feeds: readonly Feed[], feedIds: readonly string[]): Feed[] {
  const members = new Set(feedIds);
  return feeds.filter((feed) => !members.has(feed.id));
}

function sameList(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((item, index) => item === b[index]);
}

/** What saving the form writes: the tile, when anything in it changed. The
 *  name is trimmed and may not be empty; at least one feed stays. */
export function applyCombinedSettings(
  tile: Tile,
  feeds: readonly Feed[],
  form: CombinedSettingsForm,
): SettingsResult {
  const initial = combinedSettingsForm(tile, feeds);
  const errors: FieldErrors = {};
  const name = form.name.trim();
  if (name === "") errors.name = MISSING_TILE_NAME_TEXT;
  if (form.feedIds.length === 0) errors.feeds = NO_MEMBER_FEEDS_TEXT;
  if (Object.keys(errors).length > 0) return { errors };

  const changes: Partial<Tile> = {};
  if (form.name !== initial.name && name !== tile.name) changes.name = name;
  if (form.interval !== initial.interval) changes.refreshInterval = form.interval;
  if (!sameList(form.feedIds, initial.feedIds)) changes.feedIds = [...form.feedIds];
  if (form.mode !== initial.mode) changes.displayMode = form.mode;
  if (form.notify !== initial.notify) changes.notify = form.notify;
  const style = editedStyle(tile.style, form.colours);
  if (style) changes.style = style;
  const edited = Object.keys(changes).length > 0 ? { ...tile, ...changes } : tile;
  const filtered = withFilterFields(edited, form.filters) ?? edited;
  return { changes: filtered === tile ? {} : { tile: filtered } };
}
