import { useQueryClient, type QueryClient } from "@tanstack/react-query";
import { useEffect, useRef } from "react";
import { invoke } from "../host";
import type { Feed, Tile } from "../model/appData";
import { entryTest, readTileFilters } from "../model/entryFilters";
import type { FeedItem } from "../model/feedItems";
import {
  forgetSeen,
  noteFetchedEntries,
  tileFeedIds,
  tileName,
  tileNotifies,
  type SeenEntries,
} from "../model/newEntries";
import { notificationsFor, type TileNews } from "../model/notificationText";
import { loadSeenEntries, saveSeenEntries } from "../model/seenEntriesStorage";
import { feedItemsKey } from "./useFeedItems";

/** How long news waits for the rest of its refresh (a combined tile's other
 *  feeds, the other tiles of a laptop waking up) before it is announced. */
export const NEWS_GATHER_MS = 3000;
const MINUTE_MS = 60 * 1000;

// One copy for the page, read from storage on first use and written through.
let seen: SeenEntries | null = null;

function seenNow(): SeenEntries {
  seen ??= loadSeenEntries();
  return seen;
}

function setSeen(next: SeenEntries) {
  if (next === seen) return;
  seen = next;
  saveSeenEntries(next);
}

/** Forgets the loaded copy, so the next use reads storage again (tests). */
export function resetSeenEntriesStore() {
  seen = null;
}

/** Notifying tile id → feed id → the feed's address. */
type Watched = Map<string, Map<string, string>>;

function watchedFeeds(tiles: readonly Tile[], feeds: readonly Feed[]): Watched {
  const watched: Watched = new Map();
  for (const tile of tiles) {
    if (!tileNotifies(tile)) continue;
    const urls = new Map<string, string>();
    for (const feedId of tileFeedIds(tile)) {
      const feed = feeds.find((f) => f.id === feedId);
      if (feed) urls.set(feedId, feed.url);
    }
    watched.set(tile.id, urls);
  }
  return watched;
}

/** Pairs of `before` that `after` lacks or watches at another address. */
function droppedPairs(before: Watched, after: Watched): [string, string][] {
  const dropped: [string, string][] = [];
  for (const [tileId, urls] of before) {
    for (const [feedId, url] of urls) {
      if (after.get(tileId)?.get(feedId) !== url) dropped.push([tileId, feedId]);
    }
  }
  return dropped;
}

/** Collects news for NEWS_GATHER_MS, then asks the host to announce it. */
function createAnnouncer() {
  const pending = new Map<string, TileNews>();
  const announcedAt = new Map<string, number>();
  let timer: number | undefined;

  function announce() {
    timer = undefined;
    const now = Date.now();
    const news = [...pending.values()];
    pending.clear();
    const others = [...announcedAt].filter(
      ([tileId, at]) => now - at < MINUTE_MS && !news.some((n) => n.tileId === tileId),
    ).length;
    for (const n of news) announcedAt.set(n.tileId, now);
    for (const text of notificationsFor(news, others)) {
      invoke("show_notification", { ...text }).catch((error: unknown) =>
        console.error("Failed to show notification:", error),
      );
    }
  }

  return {
    add(tileId: string, name: string, entries: FeedItem[]) {
      const news = pending.get(tileId) ?? { tileId, tileName: name, entries: [] };
      news.entries.push(...entries);
      pending.set(tileId, news);
      timer ??= window.setTimeout(announce, NEWS_GATHER_MS);
    },
    stop() {
      window.clearTimeout(timer);
      pending.clear();
    },
  };
}

/**
 * Desktop notifications for tiles with `notify` on: watches the answers the
 * tile data store receives (it fetches nothing itself) and announces entries
 * a tile's feeds never returned to it before, never on the tile's first fetch
 * of a feed. One notification per tile, or one summary when more than three
 * tiles have news within a minute.
 */
export function useNewEntryNotifications(tiles: Tile[], feeds: Feed[]): void {
  const store = useQueryClient();
  const latest = useRef({ tiles, feeds });
  const watched = useRef<Watched>(new Map());

  useEffect(() => {
    latest.current = { tiles, feeds };
    const before = watched.current;
    const after = watchedFeeds(tiles, feeds);
    watched.current = after;
    let next = forgetSeen(seenNow(), droppedPairs(before, after));
    // A tile that has just begun to notify takes what the store already
    // holds as seen, so its next refresh can bring news.
    for (const [tileId, urls] of after) {
      for (const [feedId, url] of urls) {
        if (next[tileId]?.[feedId]) continue;
        const held = heldEntries(store, feeds, feedId, url);
        if (held) next = noteFetchedEntries(next, tileId, feedId, held, Date.now()).seen;
      }
    }
    setSeen(next);
  }, [store, tiles, feeds]);

  useEffect(() => {
    const announcer = createAnnouncer();
    const unsubscribe = store.getQueryCache().subscribe((event) => {
      if (event.type !== "updated" || event.action.type !== "success") return;
      const [command, feedId, url] = event.query.queryKey;
      if (command !== "fetch_rss_feed" || typeof feedId !== "string") return;
      const items = Array.isArray(event.action.data) ? (event.action.data as FeedItem[]) : [];
      const { tiles: nowTiles, feeds: nowFeeds } = latest.current;
      let next = seenNow();
      for (const [tileId, urls] of watched.current) {
        // An answer for an address the feed no longer has is no news.
        const tile = nowTiles.find((t) => t.id === tileId);
        if (!tile || urls.get(feedId) !== url) continue;
        const noted = noteFetchedEntries(next, tileId, feedId, items, Date.now());
        next = noted.seen;
        // Everything fetched counts as seen, so nothing the tile hides turns
        // into news later; what is announced is what the tile shows, its
        // filters applied.
        const test = entryTest(readTileFilters(tile.filters));
        const shown = test ? noted.fresh.filter(test) : noted.fresh;
        if (shown.length > 0) announcer.add(tileId, tileName(tile, nowFeeds), shown);
      }
      setSeen(next);
    });
    return () => {
      unsubscribe();
      announcer.stop();
    };
  }, [store]);
}

function heldEntries(
  store: QueryClient,
  feeds: readonly Feed[],
  feedId: string,
  url: string,
): FeedItem[] | undefined {
  const feed = feeds.find((f) => f.id === feedId && f.url === url);
  return feed ? store.getQueryData<FeedItem[]>(feedItemsKey(feed)) : undefined;
}
