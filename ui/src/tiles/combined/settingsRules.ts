// The "Tile settings" dialog for a combined tile: its name, refresh
// interval, member feeds, display mode, notifications, colours and filters.
// Only what the user changed is written. No React.

import type { Feed, Tile } from "../../model/appData";
import { FEED_REFRESH_MINUTES } from "../../model/feedForm";
import { NO_COLOUR_EDITS, effectiveInterval, type FieldErrors, type SettingsResult } from "../../model/tileSettings";
import { lookFields, withLookSaved, type LookFields } from "../entryList/entryLook";
import { readCombinedTile } from "./record";

export const MISSING_TILE_NAME_TEXT = "Please enter a name";
export const NO_MEMBER_FEEDS_TEXT = "Keep at least one feed in this tile";

export interface CombinedSettingsForm extends LookFields {
  name: string;
  /** Minutes. */
  interval: number;
  /** The member feeds, in order. */
  feedIds: string[];
}

/** What the form edits: the tile, with every feed to choose members from. */
export interface CombinedSettingsTarget {
  tile: Tile;
  feeds: Feed[];
}

/** The form as the tile stands; members whose feed is gone are left out. */
export function combinedSettingsForm(tile: Tile, feeds: readonly Feed[]): CombinedSettingsForm {
  const known = new Set(feeds.map((feed) => feed.id));
  const record = readCombinedTile(tile);
  return {
    name: record?.name ?? "",
    interval: effectiveInterval(tile.refreshInterval, FEED_REFRESH_MINUTES),
    feedIds: (record?.feedIds ?? []).filter((id) => known.has(id)),
    ...lookFields(tile, NO_COLOUR_EDITS),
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
  if (form.feedIds.length === 0) errors.feedIds = NO_MEMBER_FEEDS_TEXT;
  if (Object.keys(errors).length > 0) return { errors };

  const changes: Partial<Tile> = {};
  if (form.name !== initial.name && name !== tile.name) changes.name = name;
  if (form.interval !== initial.interval) changes.refreshInterval = form.interval;
  if (!sameList(form.feedIds, initial.feedIds)) changes.feedIds = [...form.feedIds];
  const saved = withLookSaved(tile, changes, initial, form);
  return { changes: saved === tile ? {} : { tile: saved } };
}
