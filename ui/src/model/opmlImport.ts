// Turning an OPML file's outlines into new Feed records the way the feed
// form makes them, and the result lines the feed manager shows. No React.

import type { Feed } from "./appData";
import type { OpmlEntry } from "./opml";

export interface FeedImport {
  /** The new feeds, in file order; empty when nothing is new. */
  feeds: Feed[];
  /** Addresses already subscribed, or repeated within the file. */
  alreadyPresent: number;
  /** Outlines whose address is not an http or https URL. */
  notWebAddress: number;
}

function isWebAddress(url: string): boolean {
  try {
    const { protocol } = new URL(url);
    return protocol === "http:" || protocol === "https:";
  } catch {
    return false;
  }
}

const CHARACTER_REFERENCE = /&(#\d+|#x[\da-f]+|[a-z][a-z\d]*);/i;
let entityDecoder: HTMLTextAreaElement | undefined;

// Many exporters escape titles twice, so "Tom &amp;amp; Jerry" or
// "&amp;#8211;" reach us as character references after XML parsing. A
// textarea in a document that is never shown reads them as text only: markup
// in a title stays literal and nothing runs.
function decodeCharacterReferences(value: string): string {
  if (!CHARACTER_REFERENCE.test(value)) return value;
  entityDecoder ??= document.implementation.createHTMLDocument("").createElement("textarea");
  entityDecoder.innerHTML = value;
  return entityDecoder.value;
}

function feedTitle(entry: OpmlEntry, url: string): string {
  return (
    decodeCharacterReferences(entry.title).trim() ||
    decodeCharacterReferences(entry.text).trim() ||
    url
  );
}

/**
 * The feeds to add for `entries`: each new web address becomes a Feed as the
 * form makes it (`title` from the outline's title, else its text, else the
 * address; the address trimmed; `refreshInterval` 30). Ids are "feed-" and a
 * number from `now` upwards that no feed in `existing` or in this import
 * uses, so 5,000 feeds made in one millisecond still differ.
 */
export function planFeedImport(
  entries: readonly OpmlEntry[],
  existing: readonly Feed[],
  now: number,
): FeedImport {
  const known = new Set(existing.map((feed) => String(feed.url ?? "").trim()));
  const takenIds = new Set(existing.map((feed) => feed.id));
  const result: FeedImport = { feeds: [], alreadyPresent: 0, notWebAddress: 0 };
  let next = now;
  for (const entry of entries) {
    const url = entry.xmlUrl.trim();
    if (!isWebAddress(url)) {
      result.notWebAddress++;
      continue;
    }
    if (known.has(url)) {
      result.alreadyPresent++;
      continue;
    }
    known.add(url);
    while (takenIds.has(`feed-${next}`)) next++;
    const id = `feed-${next++}`;
    result.feeds.push({ id, title: feedTitle(entry, url), url, refreshInterval: 30 });
  }
  return result;
}

export const NOT_OPML_TEXT = "This file is not an OPML subscription list";
export const NO_FEEDS_TEXT = "No feeds found in this file";

function feedCount(count: number): string {
  return count === 1 ? "1 feed" : `${count} feeds`;
}

/** For example "Imported 12 feeds; skipped 3 already present, 1 not a web address". */
export function importResultText({ feeds, alreadyPresent, notWebAddress }: FeedImport): string {
  const skipped: string[] = [];
  if (alreadyPresent > 0) skipped.push(`${alreadyPresent} already present`);
  if (notWebAddress > 0) skipped.push(`${notWebAddress} not a web address`);
  const imported = `Imported ${feedCount(feeds.length)}`;
  return skipped.length > 0 ? `${imported}; skipped ${skipped.join(", ")}` : imported;
}

export function exportResultText(count: number, path: string): string {
  return `Exported ${feedCount(count)} to ${path}`;
}
