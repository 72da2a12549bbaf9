// What the desktop notifications about new entries say: one per tile with
// news, or one summary when many tiles have news at once (a laptop waking
// up), so the desktop is not flooded.

import type { FeedItem } from "./feedItems";
import { htmlToText } from "./htmlText";

/** New entries of one tile, in the order its feeds answered them. */
export interface TileNews {
  tileId: string;
  tileName: string;
  entries: Pick<FeedItem, "title" | "link" | "pubDate">[];
}

/** What `show_notification` takes: `link` (may be empty) is offered as "Open". */
export interface NotificationText {
  title: string;
  body: string;
  link: string;
}

/** More tiles with news than this within a minute get one summary. */
export const MOST_TILE_NOTIFICATIONS_PER_MINUTE = 3;
/** Entry titles listed in a notification's body. */
const LISTED_TITLES = 3;
/** Longest entry title or tile name shown, in UTF-16 code units, before "…". */
const LONGEST_TEXT = 100;

function shortened(text: string): string {
  if (text.length <= LONGEST_TEXT) return text;
  let end = LONGEST_TEXT - 1;
  const code = text.charCodeAt(end - 1);
  if (code >= 0xd800 && code <= 0xdbff) end -= 1; // never half a character
  return `${text.slice(0, end).trimEnd()}…`;
}

function titleText(entry: Pick<FeedItem, "title">): string {
  return shortened(htmlToText(entry.title ?? ""));
}

/** Newest first by date; entries without a readable date after, as they came. */
function newestFirst<T extends Pick<FeedItem, "pubDate">>(entries: readonly T[]): T[] {
  const time = (entry: T) => {
    const ms = Date.parse(entry.pubDate ?? "");
    return Number.isNaN(ms) ? -Infinity : ms;
  };
  return entries
    .map((entry, index) => ({ entry, index, at: time(entry) }))
    .sort((a, b) => b.at - a.at || a.index - b.index)
    .map(({ entry }) => entry);
}

function count(n: number, one: string, many: string): string {
  return `${n} ${n === 1 ? one : many}`;
}

/** "The Verge: <title>" for one entry, "The Verge: 4 new entries" with the
 *  first titles in the body for several; "Open" opens the newest. */
export function tileNotification(news: TileNews): NotificationText {
  const name = shortened(news.tileName);
  const entries = newestFirst(news.entries);
  const titles = entries.map(titleText).filter((title) => title !== "");
  const link = entries[0]?.link ?? "";
  if (news.entries.length === 1 && titles.length === 1) {
    return { title: `${name}: ${titles[0]}`, body: "", link };
  }
  return {
    title: `${name}: ${count(news.entries.length, "new entry", "new entries")}`,
    body: titles.slice(0, LISTED_TITLES).join("\n"),
    link,
  };
}

/** "12 new entries in 5 tiles", naming the first tiles in the body. */
export function summaryNotification(news: readonly TileNews[]): NotificationText {
  const entries = news.reduce((sum, tile) => sum + tile.entries.length, 0);
  const names = news.map((tile) => shortened(tile.tileName));
  const listed = names.slice(0, LISTED_TITLES).join(", ");
  const more = names.length - LISTED_TITLES;
  return {
    title: `${count(entries, "new entry", "new entries")} in ${count(news.length, "tile", "tiles")}`,
    body: more > 0 ? `${listed} and ${more} more` : listed,
    link: "",
  };
}

/**
 * The notifications for tiles that have news now, given how many other
 * tiles had news in the last minute: one per tile, or a summary once more
 * than three tiles have news in the same minute.
 */
export function notificationsFor(
  news: readonly TileNews[],
  othersThisMinute: number,
): NotificationText[] {
  if (news.length === 0) return [];
  if (news.length + othersThisMinute > MOST_TILE_NOTIFICATIONS_PER_MINUTE) {
    return [summaryNotification(news)];
  }
  return news.map(tileNotification);
}
