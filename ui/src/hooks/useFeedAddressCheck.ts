import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import { answeredWithoutFeed, discoveryResult, type AddressCheck } from "../model/feedDiscovery";
import { feedItemsKey, fetchFeedItems } from "./useFeedItems";

const IS_A_FEED: AddressCheck = { kind: "feed" };

async function checkFeedAddress(feed: Feed, store: QueryClient): Promise<AddressCheck> {
  try {
    const items = await fetchFeedItems(feed);
    // The answer is the feed's first data: its tile shows it at once and
    // fetches again only on its timer, so adding a feed costs one request.
    store.setQueryData(feedItemsKey(feed), Array.isArray(items) ? items : []);
    return IS_A_FEED;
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
   *  it advertises only when it answered with something else. */
  check: (feed: Feed) => Promise<AddressCheck>;
}

/** The feed dialog's check of a typed address before it is added. */
export function useFeedAddressCheck(): FeedAddressCheck {
  const store = useQueryClient();
  const [checking, setChecking] = useState(false);
  const check = useCallback(
    async (feed: Feed) => {
      setChecking(true);
      try {
        return await checkFeedAddress(feed, store);
      } finally {
        setChecking(false);
      }
    },
    [store],
  );
  return { checking, check };
}
