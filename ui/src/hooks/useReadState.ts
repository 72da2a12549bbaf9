import { useCallback, useEffect, useSyncExternalStore } from "react";
import type { FeedItem } from "../model/feedItems";
import {
  forgetFeed,
  isRead,
  markRead,
  noteSeen,
  pruneReadState,
  unreadCount,
  type ReadState,
} from "../model/readState";
import { READ_MARKS_NOT_SAVED_NOTICE } from "../model/notices";
import { loadReadState, saveReadState } from "../model/readStateStorage";

type Entry = Pick<FeedItem, "link" | "title" | "pubDateRaw">;

// One store for the page: every feed tile and the feed list share it, and
// every change is written through to local storage at once. What is shown
// is what was stored: after a refused write the store holds the pruned
// marks that storage took, and when it took nothing the store keeps the new
// marks for this session and says so until a later write succeeds.
let current: ReadState | null = null;
let saveFailed = false;
const listeners = new Set<() => void>();

function snapshot(): ReadState {
  current ??= pruneReadState(loadReadState(), Date.now());
  return current;
}

function failedSnapshot(): boolean {
  return saveFailed;
}

function notify() {
  for (const listener of listeners) listener();
}

function update(change: (state: ReadState) => ReadState) {
  const next = change(snapshot());
  if (next === current) return;
  const stored = saveReadState(next);
  current = stored ?? next;
  saveFailed = stored === null;
  notify();
}

function subscribe(listener: () => void) {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

/** Drops a removed feed's read marks. */
export function forgetFeedReadState(feedId: string) {
  update((state) => forgetFeed(state, feedId));
}

/** Forgets the loaded copy, so the next use reads storage again (tests). */
export function resetReadStateStore() {
  current = null;
  saveFailed = false;
}

/** The notice for read marks that local storage refused, until dismissed
 *  or a later write succeeds. */
export function useReadMarksNotice(): { notice: string | null; dismiss: () => void } {
  const failed = useSyncExternalStore(subscribe, failedSnapshot);
  const dismiss = useCallback(() => {
    saveFailed = false;
    notify();
  }, []);
  return { notice: failed ? READ_MARKS_NOT_SAVED_NOTICE : null, dismiss };
}

export interface FeedReadState {
  isRead: (item: Entry) => boolean;
  /** Unread entries among `listed`. */
  unread: number;
  markRead: (item: Entry) => void;
  markAllRead: () => void;
}

const NO_MARKS: ReadState[string] = {};

/** Read marks of one feed's listed entries. */
export function useFeedReadState(feedId: string, listed: Entry[]): FeedReadState {
  // Only this feed's marks: a change to another feed's (each answer notes
  // which read entries it still holds) leaves this tile alone, so hundreds
  // of tiles are not drawn again for every answer that arrives.
  const marks = useSyncExternalStore(subscribe, () => snapshot()[feedId] ?? NO_MARKS);
  const state: ReadState = { [feedId]: marks };

  // Entries still in the feed keep their marks longer; pruning keeps the rest bounded.
  useEffect(() => {
    if (listed.length === 0) return;
    update((s) => pruneReadState(noteSeen(s, feedId, listed, Date.now()), Date.now()));
  }, [feedId, listed]);

  const markOne = useCallback(
    (item: Entry) => update((s) => markRead(s, feedId, [item], Date.now())),
    [feedId],
  );
  const markAll = useCallback(
    () => update((s) => markRead(s, feedId, listed, Date.now())),
    [feedId, listed],
  );
  return {
    isRead: (item) => isRead(state, feedId, item),
    unread: unreadCount(state, feedId, listed),
    markRead: markOne,
    markAllRead: markAll,
  };
}

/** An entry listed by a tile that shows several feeds. */
export interface FeedEntryRef {
  feedId: string;
  item: Entry;
}

function byFeed(entries: readonly FeedEntryRef[]): Map<string, Entry[]> {
  const groups = new Map<string, Entry[]>();
  for (const { feedId, item } of entries) {
    const group = groups.get(feedId);
    if (group) group.push(item);
    else groups.set(feedId, [item]);
  }
  return groups;
}

export interface EntriesReadState {
  isRead: (entry: FeedEntryRef) => boolean;
  /** Unread entries among `listed`. */
  unread: number;
  markRead: (entry: FeedEntryRef) => void;
  markAllRead: () => void;
}

/** Read marks of entries from several feeds, each kept with its own feed, so
 *  a feed tile and a combined tile showing the same entry agree. */
export function useEntriesReadState(listed: readonly FeedEntryRef[]): EntriesReadState {
  const state = useSyncExternalStore(subscribe, snapshot);

  useEffect(() => {
    if (listed.length === 0) return;
    update((s) => {
      let next = s;
      for (const [feedId, items] of byFeed(listed)) next = noteSeen(next, feedId, items, Date.now());
      return pruneReadState(next, Date.now());
    });
  }, [listed]);

  const markOne = useCallback(
    ({ feedId, item }: FeedEntryRef) => update((s) => markRead(s, feedId, [item], Date.now())),
    [],
  );
  const markAll = useCallback(
    () =>
      update((s) => {
        let next = s;
        for (const [feedId, items] of byFeed(listed)) next = markRead(next, feedId, items, Date.now());
        return next;
      }),
    [listed],
  );
  return {
    isRead: ({ feedId, item }) => isRead(state, feedId, item),
    unread: listed.filter(({ feedId, item }) => !isRead(state, feedId, item)).length,
    markRead: markOne,
    markAllRead: markAll,
  };
}
