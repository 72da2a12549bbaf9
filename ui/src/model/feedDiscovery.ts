// What the feed dialog makes of a typed address: a feed is added at once; a
// web page offers the feeds it advertises; an address that does not answer
// is added as typed. The host call is made by the hook that uses these rules.

import type { Feed } from "./appData";
import { isWebAddress } from "./feedForm";
import { htmlToText } from "./htmlText";

/** One feed a page advertises, as discover_feeds answers it. */
export interface DiscoveredFeed {
  title: string;
  url: string;
  type: string;
}

export type AddressCheck =
  /** `title`: the feed's own, when it was asked for and it has one. */
  | { kind: "feed"; title?: string }
  | { kind: "discovered"; feeds: DiscoveredFeed[] }
  | { kind: "none" };

// Only http and https links are offered, as for a typed address.
function isDiscoveredFeed(value: unknown): value is DiscoveredFeed {
  const link = value as DiscoveredFeed;
  return typeof link?.url === "string" && typeof link.title === "string" && isWebAddress(link.url);
}

/** What discover_feeds' answer offers; entries of the wrong shape or
 *  scheme are passed over. */
export function discoveryResult(found: unknown): AddressCheck {
  const feeds = Array.isArray(found) ? found.filter(isDiscoveredFeed) : [];
  return feeds.length === 0 ? { kind: "none" } : { kind: "discovered", feeds };
}

/**
 * The feed's own title (its RSS channel's or Atom feed's) from discover_feeds'
 * answer for an address that is a feed: the host then answers the feed
 * itself, under the address asked about. Read as the tiles read entry titles
 * (feeds write HTML in them); "" when there is none.
 */
export function ownFeedTitle(found: unknown, url: string): string {
  const itself = ownFeed(found, url);
  return itself ? htmlToText(itself.title) : "";
}

/** The feed itself in discover_feeds' answer: present when the address asked
 *  about is a feed. */
export function ownFeed(found: unknown, url: string): DiscoveredFeed | undefined {
  return Array.isArray(found) ? found.filter(isDiscoveredFeed).find((link) => link.url === url) : undefined;
}

/**
 * The entries discover_feeds answers with a feed itself when asked with the
 * feed's id, as fetch_rss_feed would answer them; null without them.
 */
export function ownFeedEntries(found: unknown, url: string): unknown[] | null {
  const items = (ownFeed(found, url) as { items?: unknown } | undefined)?.items;
  return Array.isArray(items) ? items : null;
}

/** The feed to add for a discovered link; a typed title wins over the link's. */
export function feedFromDiscovered(base: Feed, typedTitle: string, link: DiscoveredFeed): Feed {
  return { ...base, url: link.url, title: typedTitle.trim() || link.title.trim() || link.url };
}
