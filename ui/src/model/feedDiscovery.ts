// What the feed dialog does with a typed address: a feed is added at once;
// a web page is asked for the feeds it advertises.

import { invoke } from "../host";
import type { Feed } from "./appData";

/** One feed a page advertises, as discover_feeds answers it. */
export interface DiscoveredFeed {
  title: string;
  url: string;
  type: string;
}

export type AddressCheck =
  | { kind: "feed" }
  | { kind: "discovered"; feeds: DiscoveredFeed[] }
  | { kind: "none" };

// The host's answer when the address answered, but not with a feed.
const NOT_A_FEED = "Unable to parse feed as RSS or Atom";

function isDiscoveredFeed(value: unknown): value is DiscoveredFeed {
  const link = value as DiscoveredFeed;
  return typeof link?.url === "string" && typeof link.title === "string";
}

/**
 * Tries the address as a feed first. Only an address that answers with
 * something other than RSS or Atom is searched for advertised feeds; any
 * other failure (unreachable, another scheme) adds the address as typed, as
 * a feed whose tile will show the failure.
 */
export async function checkFeedAddress(feed: Feed): Promise<AddressCheck> {
  try {
    await invoke("fetch_rss_feed", { url: feed.url, feedId: feed.id });
    return { kind: "feed" };
  } catch (failure) {
    if (failure !== NOT_A_FEED) return { kind: "feed" };
  }
  try {
    const found = await invoke<unknown>("discover_feeds", { url: feed.url });
    const feeds = Array.isArray(found) ? found.filter(isDiscoveredFeed) : [];
    return feeds.length === 0 ? { kind: "none" } : { kind: "discovered", feeds };
  } catch (failure) {
    console.error("Error discovering feeds:", failure);
    return { kind: "none" };
  }
}

/** The feed to add for a discovered link; a typed title wins over the link's. */
export function feedFromDiscovered(base: Feed, typedTitle: string, link: DiscoveredFeed): Feed {
  return { ...base, url: link.url, title: typedTitle.trim() || link.title.trim() || link.url };
}
