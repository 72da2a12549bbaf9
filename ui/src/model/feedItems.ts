// What a feed tile shows for one entry, worked out without React: the record
// the host answers, the texts and picture shown, the date line and the
// description excerpt.

import { firstContentPicture } from "./contentPicture";
import type { FEED_ITEM_KEYS } from "./hostContract";
import { htmlToText } from "./htmlText";
import type { Holds, Same } from "./typeChecks";

/** One entry as answered by fetch_rss_feed. Texts are the feed's own,
 *  markup included; the page shows the text they read as (htmlToText). */
export interface FeedItem {
  id: string;
  feedId: string;
  title: string;
  link: string;
  description: string | null;
  content: string | null;
  author: string | null;
  /** The entry's instant in UTC, RFC 3339. */
  pubDate: string;
  /** The date as the feed wrote it, shown when `pubDate` cannot be read. */
  pubDateRaw: string | null;
  thumbnail: string | null;
  read: boolean;
}

/** Compiles only while FeedItem has exactly the keys the host writes. */
export type FeedItemMatchesHost = Holds<Same<keyof FeedItem, (typeof FEED_ITEM_KEYS)[number]>>;

const EXCERPT_LENGTH = 150;

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

/**
 * The first 150 UTF-16 code units of a description followed by "...", which
 * is added to short descriptions too. A cut that would split a surrogate pair
 * stops before it, so no broken character is shown.
 */
export function descriptionExcerpt(description: string): string {
  let end = Math.min(description.length, EXCERPT_LENGTH);
  if (end < description.length && isHighSurrogate(description.charCodeAt(end - 1))) end -= 1;
  return `${description.slice(0, end)}...`;
}

/** What an entry shows in a tile of the given display mode. */
export interface EntryView {
  title: string;
  /** "detailed" mode only, and only when the description has text. */
  excerpt: string | null;
  /** "image-focus" mode only: the thumbnail, else the first picture of the
   *  content or description (addresses relative to `feedUrl`). */
  picture: string | null;
}

export function entryView(item: FeedItem, mode: string, feedUrl: string): EntryView {
  const description = mode === "detailed" && item.description ? htmlToText(item.description) : "";
  let picture: string | null = null;
  if (mode === "image-focus") {
    picture =
      item.thumbnail ||
      firstContentPicture(item.content ?? "", feedUrl) ||
      firstContentPicture(item.description ?? "", feedUrl);
  }
  return {
    title: htmlToText(item.title),
    excerpt: description ? descriptionExcerpt(description) : null,
    picture,
  };
}

function localCalendarDate(date: Date): string {
  return date.toLocaleDateString();
}

/**
 * The entry's calendar date in the local time zone and the user's locale;
 * the feed's own date text when `pubDate` is not a date; else a fixed text.
 */
export function feedDateText(
  item: Pick<FeedItem, "pubDate" | "pubDateRaw">,
  format: (date: Date) => string = localCalendarDate,
): string {
  try {
    const date = typeof item.pubDate === "string" ? new Date(item.pubDate) : null;
    if (date && !Number.isNaN(date.getTime())) return format(date);
  } catch {
    // An unreadable date falls back to the raw text below.
  }
  return item.pubDateRaw ? item.pubDateRaw : "Date unavailable";
}
