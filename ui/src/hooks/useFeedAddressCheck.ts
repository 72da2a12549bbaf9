import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useCallback, useState } from "react";
import { invoke } from "../host";
import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";
import {
  discoveryResult,
  ownFeed,
  ownFeedEntries,
  ownFeedTitle,
  type AddressCheck,
} from "../model/feedDiscovery";
import { feedEntriesKey } from "../model/storeKeys";
import { keepFetchAnswer, type EntryStore } from "./entryStore";
import { useEntryStore } from "./useEntryState";

const IS_A_FEED: AddressCheck = { kind: "feed" };

// The answer is the feed's first data: its tile shows it at once and fetches
// again only on its timer.
function keepAsFirstData(store: QueryClient, feed: Feed, items: unknown) {
  store.setQueryData(feedEntriesKey(feed), Array.isArray(items) ? items : []);
}

// One request answers everything the dialog asks: discover_feeds, asked with
// the new feed's id, answers an address that is a feed with the feed itself,
// its title and its entries, and any other page that answered with the feeds
// it advertises (none for a page that is no feed). It fails only when the
// address did not answer; that address is added as typed, and its tile
// shows the failure.
async function checkFeedAddress(
  feed: Feed,
  store: QueryClient,
  entryStore: EntryStore,
  ownTitle: boolean,
): Promise<AddressCheck> {
  let found: unknown;
  try {
    found = await invoke<unknown>("discover_feeds", { url: feed.url, feedId: feed.id });
  } catch (failure) {
    console.error("Error discovering feeds:", failure);
    return IS_A_FEED;
  }
  if (!ownFeed(found, feed.url)) return discoveryResult(found);
  const entries = ownFeedEntries(found, feed.url);
  if (entries) keepAsFirstData(store, feed, entries);
  const title = ownTitle ? ownFeedTitle(found, feed.url) : "";
  // Like every fetch answer, it goes to the entry store, after the dialog is done with it.
  if (entries) {
    const name = { id: feed.id, title: title || feed.title || feed.url };
    setTimeout(() => keepFetchAnswer(entryStore, name, entries as FeedItem[]), 0);
  }
  return title ? { kind: "feed", title } : IS_A_FEED;
}

export interface FeedAddressCheck {
  /** True while an address is being tried. */
  checking: boolean;
  /** Tries the address in one request: a feed is a feed (with `ownTitle`,
   *  its answer carries the feed's own title), a page offers the feeds it
   *  advertises, and an address that does not answer is a feed as typed. A
   *  feed's entries become its tile's first data. */
  check: (feed: Feed, options?: { ownTitle: boolean }) => Promise<AddressCheck>;
}

/** The feed dialog's check of a typed address before it is added. */
export function useFeedAddressCheck(): FeedAddressCheck {
  const store = useQueryClient();
  const entryStore = useEntryStore();
  const [checking, setChecking] = useState(false);
  const check = useCallback(
    async (feed: Feed, options?: { ownTitle: boolean }) => {
      setChecking(true);
      try {
        return await checkFeedAddress(feed, store, entryStore, options?.ownTitle ?? false);
      } finally {
        setChecking(false);
      }
    },
    [store, entryStore],
  );
  return { checking, check };
}
