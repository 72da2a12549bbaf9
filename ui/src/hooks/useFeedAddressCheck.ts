import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import {
  answeredWithoutFeed,
  discoveryResult,
  ownFeed,
  ownFeedEntries,
  ownFeedTitle,
  type AddressCheck,
} from "../model/feedDiscovery";
import { feedItemsKey, fetchFeedItems } from "./useFeedItems";

const IS_A_FEED: AddressCheck = { kind: "feed" };

// The answer is the feed's first data: its tile shows it at once and fetches
// again only on its timer.
function keepAsFirstData(store: QueryClient, feed: Feed, items: unknown) {
  store.setQueryData(feedItemsKey(feed), Array.isArray(items) ? items : []);
}

// Fetches the address as a feed; a page that answers with something else is
// searched for the feeds it advertises.
async function checkFeedAddress(feed: Feed, store: QueryClient): Promise<AddressCheck> {
  try {
    keepAsFirstData(store, feed, await fetchFeedItems(feed));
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

// For a feed to be named by its own title, one request does it all:
// discover_feeds, asked with the new feed's id, answers an address that is a
// feed with the feed itself, its title and its entries, and a web page with
// the feeds it advertises. Only when it fails is the address fetched as a
// feed, which tells an unreachable address from a page that is none.
async function checkFeedAddressAndTitle(feed: Feed, store: QueryClient): Promise<AddressCheck> {
  let found: unknown;
  try {
    found = await invoke<unknown>("discover_feeds", { url: feed.url, feedId: feed.id });
  } catch (failure) {
    console.error("Error discovering feeds:", failure);
    return checkFeedAddress(feed, store);
  }
  if (!ownFeed(found, feed.url)) return discoveryResult(found);
  const entries = ownFeedEntries(found, feed.url);
  if (entries) keepAsFirstData(store, feed, entries);
  const title = ownFeedTitle(found, feed.url);
  return title ? { kind: "feed", title } : IS_A_FEED;
}

export interface FeedAddressCheck {
  /** True while an address is being tried. */
  checking: boolean;
  /** Tries the address as a feed first, and searches the page for the feeds
   *  it advertises only when it answered with something else. With
   *  `ownTitle`, one request answers both, and a feed's answer carries the
   *  feed's own title. A feed's entries become its tile's first data. */
  check: (feed: Feed, options?: { ownTitle: boolean }) => Promise<AddressCheck>;
}

/** The feed dialog's check of a typed address before it is added. */
export function useFeedAddressCheck(): FeedAddressCheck {
  const store = useQueryClient();
  const [checking, setChecking] = useState(false);
  const check = useCallback(
    async (feed: Feed, options?: { ownTitle: boolean }) => {
      setChecking(true);
      try {
        return options?.ownTitle
          ? await checkFeedAddressAndTitle(feed, store)
          : await checkFeedAddress(feed, store);
      } finally {
        setChecking(false);
      }
    },
    [store],
  );
  return { checking, check };
}
