import { hashKey } from "@tanstack/react-query";
import { useEffect, useMemo, useRef } from "react";
import { invoke } from "../host";
import type { AppData, Feed } from "../model/appData";
import { entryTest, readTileFilters } from "../model/entryFilters";
import type { FeedItem } from "../model/feedItems";
import { forgetSeen, noteFetchedEntries, type SeenEntries } from "../model/newEntries";
import { notificationsFor, type TileNews } from "../model/notificationText";
import { tileFeedIds, tileName, tileNotifies, useTileKinds, type TileKinds } from "../tiles/registry";
import { useFeedSources } from "./feedSources";
import { useSeenEntriesStore } from "./seenEntriesStore";
import { useSourceAnswers } from "./useTileSources";

/** How long news waits for the rest of its refresh (a combined tile's other
 *  feeds, the other tiles of a laptop waking up) before it is announced. */
export const NEWS_GATHER_MS = 3000;
const MINUTE_MS = 60 * 1000;

/** Notifying tile id → feed id → the feed's address. */
type Watched = Map<string, Map<string, string>>;

function watchedFeeds(kinds: TileKinds, { tiles, feeds }: AppData): Watched {
  const watched: Watched = new Map();
  for (const tile of tiles) {
    if (!tileNotifies(kinds, tile)) continue;
    const urls = new Map<string, string>();
    for (const feedId of tileFeedIds(kinds, tile)) {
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

/** The feeds of the notifying tiles, each once. */
function watchedFeedList(watched: Watched, feeds: readonly Feed[]): Feed[] {
  const ids = new Set([...watched.values()].flatMap((urls) => [...urls.keys()]));
  return feeds.filter((feed) => ids.has(feed.id));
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

/** One answer of a feed for the notifying tiles: what they see for the
 *  first time is news, what they hide behind filters is not. */
function noteAnswer(
  seen: SeenEntries,
  kinds: TileKinds,
  data: AppData,
  watched: Watched,
  feed: Feed,
  items: readonly FeedItem[],
  announce: (tileId: string, name: string, entries: FeedItem[]) => void,
): SeenEntries {
  let next = seen;
  for (const [tileId, urls] of watched) {
    const tile = data.tiles.find((t) => t.id === tileId);
    if (!tile || urls.get(feed.id) !== feed.url) continue;
    const noted = noteFetchedEntries(next, tileId, feed.id, items, Date.now());
    next = noted.seen;
    // Everything fetched counts as seen, so nothing the tile hides turns into
    // news later; what is announced is what the tile shows, its filters
    // applied.
    const test = entryTest(readTileFilters(tile.filters));
    const shown = test ? noted.fresh.filter(test) : noted.fresh;
    if (shown.length > 0) announce(tileId, tileName(kinds, tile, data), shown);
  }
  return next;
}

/**
 * Desktop notifications for tiles that ask for them: follows the answers
 * their feed sources receive (it fetches nothing itself) and announces
 * entries a tile's feeds never returned to it before, never on the tile's
 * first fetch of a feed. One notification per tile, or one summary when more
 * than three tiles have news within a minute.
 */
export function useNewEntryNotifications(data: AppData): void {
  const kinds = useTileKinds();
  const seenStore = useSeenEntriesStore();
  const watched = useMemo(() => watchedFeeds(kinds, data), [kinds, data]);
  const feeds = useMemo(() => watchedFeedList(watched, data.feeds), [watched, data.feeds]);
  const answers = useSourceAnswers(useFeedSources(feeds));
  const latest = useRef({ data, watched, feeds, answers });
  useEffect(() => {
    latest.current = { data, watched, feeds, answers };
  }, [data, watched, feeds, answers]);
  const announcer = useRef<ReturnType<typeof createAnnouncer> | null>(null);
  useEffect(() => {
    const current = createAnnouncer();
    announcer.current = current;
    return () => {
      current.stop();
      announcer.current = null;
    };
  }, []);

  // A tile that stops notifying, or a feed that leaves it or moves, starts
  // over with a first fetch. A tile that has just begun to notify takes what
  // the store already holds as seen, so its next refresh can bring news.
  const previous = useRef<Watched>(new Map());
  useEffect(() => {
    const before = previous.current;
    previous.current = watched;
    seenStore.whenLoaded(() => {
      const { feeds: held, answers: heldAnswers } = latest.current;
      let next = forgetSeen(seenStore.seen, droppedPairs(before, watched));
      for (const [tileId, urls] of watched) {
        for (const [feedId, url] of urls) {
          const index = held.findIndex((feed) => feed.id === feedId && feed.url === url);
          const records = index < 0 ? undefined : heldAnswers[index]?.records;
          if (next[tileId]?.[feedId] || !records) continue;
          next = noteFetchedEntries(next, tileId, feedId, records, Date.now()).seen;
        }
      }
      seenStore.set(next);
    });
  }, [seenStore, watched]);

  // How many answers of each store entry were handled: the ones after that
  // are news for the tiles.
  const handled = useRef(new Map<string, number>());
  useEffect(() => {
    answers.forEach(({ key, records, answers: count }, index) => {
      const feed = feeds[index];
      const hash = hashKey(key);
      const before = handled.current.get(hash);
      handled.current.set(hash, count);
      // An answer in hand when the entry is first met was taken as seen above.
      if (records === undefined || before === undefined || before === count) return;
      seenStore.whenLoaded(() => {
        const { data: now, watched: watching } = latest.current;
        const add = (tileId: string, name: string, entries: FeedItem[]) => announcer.current?.add(tileId, name, entries);
        seenStore.set(noteAnswer(seenStore.seen, kinds, now, watching, feed, records, add));
      });
    });
  }, [answers, feeds, seenStore, kinds]);
}
