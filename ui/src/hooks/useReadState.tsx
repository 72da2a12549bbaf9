import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useSyncExternalStore, type ReactNode } from "react";
import type { FeedItem } from "../model/feedItems";
import { READ_MARKS_NOT_SAVED_NOTICE } from "../model/notices";
import { forgetFeed, isRead, markRead, noteSeen, pruneReadState, type ReadState } from "../model/readState";
import type { ReadMarksStore } from "./readMarksStore";

type Entry = Pick<FeedItem, "link" | "title" | "pubDateRaw">;

const ReadMarksContext = createContext<ReadMarksStore | null>(null);

/** Gives the page's components its read marks. */
export function ReadMarksProvider({ value, children }: { value: ReadMarksStore; children: ReactNode }) {
  return <ReadMarksContext value={value}>{children}</ReadMarksContext>;
}

function useReadMarksStore(): ReadMarksStore {
  const store = useContext(ReadMarksContext);
  if (!store) throw new Error("read marks need a ReadMarksProvider above them");
  return store;
}

/** Drops a removed feed's read marks. */
export function useForgetFeedReadState(): (feedId: string) => void {
  const store = useReadMarksStore();
  return useCallback((feedId: string) => store.update((state) => forgetFeed(state, feedId)), [store]);
}

/** The notice for read marks that storage refused, until dismissed or a
 *  later write succeeds. */
export function useReadMarksNotice(): { notice: string | null; dismiss: () => void } {
  const store = useReadMarksStore();
  const failed = useSyncExternalStore(store.subscribe, () => store.saveFailed);
  const dismiss = useCallback(() => store.dismissFailure(), [store]);
  return { notice: failed ? READ_MARKS_NOT_SAVED_NOTICE : null, dismiss };
}

/** An entry a tile lists, with the feed it came from. */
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

const NO_MARKS: ReadState = {};

/** The marks of `feedIds` only, the same object while none of theirs
 *  changes: an answer for another feed (each answer notes which read
 *  entries it still holds) leaves the tile alone, so hundreds of tiles are
 *  not drawn again for every answer that arrives. */
function useMarksOf(store: ReadMarksStore, feedIds: readonly string[]): ReadState {
  const last = useRef<ReadState>(NO_MARKS);
  const snapshot = useCallback(() => {
    const state = store.state;
    const previous = last.current;
    const same =
      Object.keys(previous).length === feedIds.filter((id) => state[id] !== undefined).length &&
      feedIds.every((id) => previous[id] === state[id]);
    if (same) return previous;
    const marks: ReadState = {};
    for (const id of feedIds) if (state[id] !== undefined) marks[id] = state[id];
    last.current = marks;
    return marks;
  }, [store, feedIds]);
  return useSyncExternalStore(store.subscribe, snapshot);
}

export interface EntriesReadState {
  isRead: (entry: FeedEntryRef) => boolean;
  /** Unread entries among `listed`. */
  unread: number;
  markRead: (entry: FeedEntryRef) => void;
  markAllRead: () => void;
}

/** Read marks of the entries a tile lists, each kept with its own feed, so
 *  every tile showing the same entry agrees. */
export function useEntriesReadState(listed: readonly FeedEntryRef[]): EntriesReadState {
  const store = useReadMarksStore();
  const feedIdsText = [...new Set(listed.map(({ feedId }) => feedId))].join("\n");
  const feedIds = useMemo(() => (feedIdsText ? feedIdsText.split("\n") : []), [feedIdsText]);
  const marks = useMarksOf(store, feedIds);

  // Entries still in their feed keep their marks longer; pruning keeps the rest bounded.
  useEffect(() => {
    if (listed.length === 0) return;
    store.update((state) => {
      let next = state;
      for (const [feedId, items] of byFeed(listed)) next = noteSeen(next, feedId, items, Date.now());
      return pruneReadState(next, Date.now());
    });
  }, [store, listed]);

  const markOne = useCallback(
    ({ feedId, item }: FeedEntryRef) => store.update((state) => markRead(state, feedId, [item], Date.now())),
    [store],
  );
  const markAll = useCallback(
    () =>
      store.update((state) => {
        let next = state;
        for (const [feedId, items] of byFeed(listed)) next = markRead(next, feedId, items, Date.now());
        return next;
      }),
    [store, listed],
  );
  return {
    isRead: ({ feedId, item }) => isRead(marks, feedId, item),
    unread: listed.filter(({ feedId, item }) => !isRead(marks, feedId, item)).length,
    markRead: markOne,
    markAllRead: markAll,
  };
}
