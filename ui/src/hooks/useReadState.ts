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
