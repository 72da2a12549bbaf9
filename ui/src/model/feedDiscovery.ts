// What the feed dialog makes of a typed address: a feed is added at once; a
// web page is searched for the feeds it advertises. The host calls are made
// by the hook that uses these rules.

import type { Feed } from "./appData";
import { NOT_A_FEED_ERROR } from "./hostContract";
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

function isDiscoveredFeed(value: unknown): value is DiscoveredFeed {
  const link = value as DiscoveredFeed;
  return typeof link?.url === "string" && typeof link.title === "string";
}

/**
 * Whether a failed fetch of the address is worth a search for advertised
 * feeds: only when the address answered with something other than RSS or
 * Atom. Any other failure (unreachable, another scheme) adds the address as
 * typed, as a feed whose tile will show the failure.
 */
export function answeredWithoutFeed(failure: unknown): boolean {
  return failure === NOT_A_FEED_ERROR;
}

/** What discover_feeds' answer offers; entries of the wrong shape are passed over. */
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
  const itself = Array.isArray(found) ? found.filter(isDiscoveredFeed).find((link) => link.url === url) : undefined;
  return itself ? htmlToText(itself.title) : "";
}

/** The feed to add for a discovered link; a typed title wins over the link's. */
export function feedFromDiscovered(base: Feed, typedTitle: string, link: DiscoveredFeed): Feed {
  return { ...base, url: link.url, title: typedTitle.trim() || link.title.trim() || link.url };
}
