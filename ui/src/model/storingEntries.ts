// A fetch answer as the entry store takes it, and the key the store knows an
// entry by. No React.

import { entryReadableText } from "./entryFilters";
import type { FeedItem } from "./feedItems";
import { entryKey } from "./readState";
import type { StoringEntry } from "./storedEntries";

type Identified = Pick<FeedItem, "link" | "title" | "pubDateRaw"> & { key?: unknown };

/** The key the store knows an entry by: the one it gave with a stored entry,
 *  else the read-mark key a fetched entry is stored under. */
export function storeKey(item: Identified): string {
  return typeof item.key === "string" && item.key !== "" ? item.key : entryKey(item);
}

/** The answer's records in order, each with its key and its readable text
 *  (what the tiles show and the filters match). Only the record's own keys
 *  go along, in the host's order. */
export function storingEntries(items: readonly FeedItem[]): StoringEntry[] {
  return items.map((item) => ({
    id: item.id,
    feedId: item.feedId,
    title: item.title,
    link: item.link,
    description: item.description,
    content: item.content,
    author: item.author,
    pubDate: item.pubDate,
    pubDateRaw: item.pubDateRaw,
    thumbnail: item.thumbnail,
    read: item.read,
    key: entryKey(item),
    text: entryReadableText(item),
  }));
}
