import { createContext, useCallback, useContext, useEffect, useMemo, useRef, useSyncExternalStore, type ReactNode } from "react";
import type { FeedItem } from "../model/feedItems";
import type { EntryFlags, EntryRef, StateChange } from "../model/storedEntries";
import { storeKey } from "../model/storingEntries";
import type { EntryStore } from "./entryStore";
import type { EntryStateStore, EntryStates } from "./entryStateStore";

const EntryStoreContext = createContext<EntryStore | null>(null);

/** Gives the page's components the entry store. */
export function EntryStoreProvider({ value, children }: { value: EntryStore; children: ReactNode }) {
  return <EntryStoreContext value={value}>{children}</EntryStoreContext>;
}

/** The page's entry store: its port, the entries' state, the kept answers. */
export function useEntryStore(): EntryStore {
  const store = useContext(EntryStoreContext);
  if (!store) throw new Error("entry state needs an EntryStoreProvider above it");
  return store;
}

/** Changes the read or saved state of entries: shown at once, sent to the
 *  store in one call. */
export function useSetEntryState(): (entries: readonly EntryRef[], change: StateChange) => void {
  const { states } = useEntryStore();
  return useCallback((entries: readonly EntryRef[], change: StateChange) => states.change(entries, change), [states]);
}

/** Drops a removed feed's entry state, here and in the store. */
export function useForgetFeedReadState(): (feedId: string) => void {
  const { states } = useEntryStore();
  return useCallback((feedId: string) => states.forgetFeed(feedId), [states]);
}

/** What the entry store has to tell the user, until dismissed. */
export function useEntryStoreNotice(): { notice: string | null; dismiss: () => void } {
  const { notices } = useEntryStore();
  const notice = useSyncExternalStore(notices.subscribe, () => notices.notice);
  const dismiss = useCallback(() => notices.dismiss(), [notices]);
  return { notice, dismiss };
}

type Entry = Pick<FeedItem, "link" | "title" | "pubDateRaw"> & {
  /** A stored entry's own key and state, used until the page learns more. */
  key?: string;
  read?: boolean;
  saved?: boolean;
};

/** An entry a tile lists, with the feed it came from. */
export interface FeedEntryRef {
  feedId: string;
  item: Entry;
}

const NO_STATES: EntryStates = {};

/** The states of `feedIds` only, the same object while none of theirs
 *  changes: an answer for another feed leaves the tile alone, so hundreds
 *  of tiles are not drawn again for every answer that arrives. */
function useStatesOf(store: EntryStateStore, feedIds: readonly string[]): EntryStates {
  const last = useRef<EntryStates>(NO_STATES);
  const snapshot = useCallback(() => {
    const state = store.state;
    const previous = last.current;
    const same =
      Object.keys(previous).length === feedIds.filter((id) => state[id] !== undefined).length &&
      feedIds.every((id) => previous[id] === state[id]);
    if (same) return previous;
    const states: Record<string, EntryStates[string]> = {};
    for (const id of feedIds) if (state[id] !== undefined) states[id] = state[id];
    last.current = states;
    return states;
  }, [store, feedIds]);
  return useSyncExternalStore(store.subscribe, snapshot);
}

/** The feeds of `listed`, the same array while they are the same feeds. */
function useFeedIds(listed: readonly FeedEntryRef[]): readonly string[] {
  const text = [...new Set(listed.map(({ feedId }) => feedId))].join("\n");
  return useMemo(() => (text ? text.split("\n") : []), [text]);
}

function flagsOf(states: EntryStates, { feedId, item }: FeedEntryRef): EntryFlags {
  const learnt = states[feedId]?.[storeKey(item)];
  return learnt ?? { read: item.read === true, saved: item.saved === true };
}

const refOf = ({ feedId, item }: FeedEntryRef): EntryRef => ({ feedId, key: storeKey(item) });

export interface EntriesReadState {
  isRead: (entry: FeedEntryRef) => boolean;
  /** Unread entries among `listed`. */
  unread: number;
  markRead: (entry: FeedEntryRef) => void;
  markAllRead: () => void;
}

/** Read state of the entries a tile lists, each kept with its own feed, so
 *  every tile showing the same entry agrees. */
export function useEntriesReadState(listed: readonly FeedEntryRef[]): EntriesReadState {
  const { states: store } = useEntryStore();
  const states = useStatesOf(store, useFeedIds(listed));
  const isRead = useCallback((entry: FeedEntryRef) => flagsOf(states, entry).read, [states]);
  const markRead = useCallback(
    (entry: FeedEntryRef) => {
      if (!flagsOf(store.state, entry).read) store.change([refOf(entry)], { read: true });
    },
    [store],
  );
  const markAllRead = useCallback(
    () => store.change(listed.filter((entry) => !flagsOf(store.state, entry).read).map(refOf), { read: true }),
    [store, listed],
  );
  return { isRead, unread: listed.filter((entry) => !isRead(entry)).length, markRead, markAllRead };
}

export interface EntriesSavedState {
  isSaved: (entry: FeedEntryRef) => boolean;
  /** Saves the entry, or takes it out of the saved ones. */
  setSaved: (entry: FeedEntryRef, saved: boolean) => void;
}

/** Saved state of the entries a tile lists. */
export function useEntriesSaved(listed: readonly FeedEntryRef[]): EntriesSavedState {
  const { states: store } = useEntryStore();
  const states = useStatesOf(store, useFeedIds(listed));
  const isSaved = useCallback((entry: FeedEntryRef) => flagsOf(states, entry).saved, [states]);
  const setSaved = useCallback(
    (entry: FeedEntryRef, saved: boolean) => store.change([refOf(entry)], { saved }),
    [store],
  );
  return { isSaved, setSaved };
}

/** Whether one entry is saved, and how to change that (the preview). */
export function useEntrySaved(entry: FeedEntryRef): EntriesSavedState & { saved: boolean } {
  const state = useEntriesSaved([entry]);
  return { ...state, saved: state.isSaved(entry) };
}

/** Runs `listener` (keep it the same function) each time the store has
 *  taken, or refused, a change of saved state made anywhere on the page. */
export function useSavedChanges(listener: () => void): void {
  const { states } = useEntryStore();
  useEffect(() => states.onSavedChange(listener), [states, listener]);
}
