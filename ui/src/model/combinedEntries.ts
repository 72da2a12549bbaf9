// One list from the entries of several feeds, as a combined tile shows it,
// and the line that says how many of its feeds could not be updated.
// No React here.

import type { Feed } from "./appData";
import type { FeedItem } from "./feedItems";

/** One feed's entries as last fetched, in the host's order. */
export interface MemberEntries {
  feed: Feed;
  items: readonly FeedItem[];
}

/** An entry with the feed it came from. */
export interface SourcedEntry {
  item: FeedItem;
  feedId: string;
  /** The feed's title, shown as the entry's source line. */
  source: string;
}

function instant(item: FeedItem): number {
  return typeof item.pubDate === "string" ? Date.parse(item.pubDate) : NaN;
}

/**
 * The entries of all members, newest first by `pubDate`. Entries of the same
 * instant keep the members' order, then the feed's own; entries without a
 * readable date come after every dated one, in that same order.
 */
export function mergeEntries(members: readonly MemberEntries[]): SourcedEntry[] {
  const dated: { entry: SourcedEntry; at: number }[] = [];
  const undated: SourcedEntry[] = [];
  for (const { feed, items } of members) {
    const source = feed.title || feed.url;
    for (const item of items) {
      const entry = { item, feedId: feed.id, source };
      const at = instant(item);
      if (Number.isNaN(at)) undated.push(entry);
      else dated.push({ entry, at });
    }
  }
  // Array sort is stable, so equal instants keep the order they were added in.
  dated.sort((a, b) => b.at - a.at);
  return [...dated.map(({ entry }) => entry), ...undated];
}

/** For example "1 of 12 feeds could not be updated". */
export function failedMembersText(failed: number, total: number): string {
  return `${failed} of ${total} ${total === 1 ? "feed" : "feeds"} could not be updated`;
}
