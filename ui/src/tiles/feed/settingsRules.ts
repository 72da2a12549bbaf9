// The settings of a feed, and of its tile when there is one: what the form
// starts with and what a save writes. No React.

import type { Feed, Tile } from "../../model/appData";
import { FEED_REFRESH_MINUTES, feedAddressError } from "../../model/feedForm";
import { NO_COLOUR_EDITS, effectiveInterval, type SettingsChanges, type SettingsResult } from "../../model/tileSettings";
import { lookFields, withLookSaved, type LookFields } from "../entryList/entryLook";

export interface FeedSettingsForm extends LookFields {
  title: string;
  url: string;
  /** Minutes. */
  interval: number;
}

/** What the form edits: the feed, and `tile`, whose own fields (display
 *  mode, colours, filters) are offered; null when there is none. */
export interface FeedSettingsTarget {
  feed: Feed;
  tile: Tile | null;
}

export function feedSettingsForm(feed: Feed, tile: Tile | null): FeedSettingsForm {
  return {
    title: String(feed.title ?? ""),
    url: String(feed.url ?? ""),
    interval: effectiveInterval(feed.refreshInterval, FEED_REFRESH_MINUTES),
    ...lookFields(tile, NO_COLOUR_EDITS),
  };
}

/**
 * What saving the feed form writes. The address is checked as the feed
 * manager checks it, only when it was edited, so a feed stored long ago can
 * still get a new interval. An emptied title falls back to the address as
 * typed, as in the manager; a title that was the old address follows a new
 * one.
 */
export function applyFeedSettings(feed: Feed, tile: Tile | null, form: FeedSettingsForm): SettingsResult {
  const initial = feedSettingsForm(feed, tile);
  const urlEdited = form.url !== initial.url;
  if (urlEdited) {
    const error = feedAddressError(form.url);
    if (error !== null) return { errors: { url: error } };
  }
  const url = urlEdited ? form.url.trim() : feed.url;
  let title = feed.title;
  if (form.title !== initial.title) title = form.title.trim() || form.url;
  else if (urlEdited && initial.title.trim() === initial.url.trim()) title = form.url;

  const feedChanges: Partial<Feed> = {};
  if (title !== feed.title) feedChanges.title = title;
  if (url !== feed.url) feedChanges.url = url;
  if (form.interval !== initial.interval) feedChanges.refreshInterval = form.interval;

  const changes: SettingsChanges = {};
  if (Object.keys(feedChanges).length > 0) changes.feed = { ...feed, ...feedChanges };
  if (tile) {
    const saved = withLookSaved(tile, {}, initial, form);
    if (saved !== tile) changes.tile = saved;
  }
  return { changes };
}
