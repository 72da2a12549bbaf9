import { useCallback, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import { answeredWithoutFeed, discoveryResult, ownFeedTitle, type AddressCheck } from "../model/feedDiscovery";

const IS_A_FEED: AddressCheck = { kind: "feed" };

// The page at a feed's address is the feed, so discover_feeds answers it with
// its own title. Without one the feed keeps the name it has.
async function askOwnTitle(url: string): Promise<AddressCheck> {
  try {
    const title = ownFeedTitle(await invoke<unknown>("discover_feeds", { url }), url);
    return title ? { kind: "feed", title } : IS_A_FEED;
  } catch (failure) {
    console.error("Error discovering feeds:", failure);
    return IS_A_FEED;
  }
}

async function checkFeedAddress(feed: Feed, ownTitle: boolean): Promise<AddressCheck> {
  try {
    await invoke("fetch_rss_feed", { url: feed.url, feedId: feed.id });
    return ownTitle ? await askOwnTitle(feed.url) : IS_A_FEED;
  } catch (failure) {
    if (!answeredWithoutFeed(failure)) return IS_A_FEED;
  }
  try {
    return discoveryResult(await invoke<unknown>("discover_feeds", { url: feed.url }));
  } catch (failure) {
    console.error("Error discovering feeds:", failure);
    return { kind: "none" };
  }
}

export interface FeedAddressCheck {
  /** True while an address is being tried. */
  checking: boolean;
  /** Tries the address as a feed first, and searches the page for the feeds
   *  it advertises only when it answered with something else. With
   *  `ownTitle`, a feed's answer carries the feed's own title. */
  check: (feed: Feed, options?: { ownTitle: boolean }) => Promise<AddressCheck>;
}

/** The feed dialog's check of a typed address before it is added. */
export function useFeedAddressCheck(): FeedAddressCheck {
  const [checking, setChecking] = useState(false);
  const check = useCallback(async (feed: Feed, options?: { ownTitle: boolean }) => {
    setChecking(true);
    try {
      return await checkFeedAddress(feed, options?.ownTitle ?? false);
    } finally {
      setChecking(false);
    }
  }, []);
  return { checking, check };
}
