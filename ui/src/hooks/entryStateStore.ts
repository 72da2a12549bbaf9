import type { EntryFlags, EntryRef, StateChange, StoredEntry } from "../model/storedEntries";
import type { EntryStorePort } from "./entryStorePort";

/** Per feed id, per entry key: what the page shows of the entry's state.
 *  A feed's record is replaced, never changed in place, so the tiles of
 *  other feeds keep their snapshot. */
export type EntryStates = Readonly<Record<string, Readonly<Record<string, EntryFlags>>>>;

const NOTHING_KNOWN: EntryFlags = { read: false, saved: false };

function same(a: EntryFlags | undefined, b: EntryFlags): boolean {
  return a !== undefined && a.read === b.read && a.saved === b.saved;
}

// A change's flags that are set: one written `{ read: undefined }` changes nothing.
function setFlags({ read, saved }: StateChange): StateChange {
  return { ...(read === undefined ? {} : { read }), ...(saved === undefined ? {} : { saved }) };
}

function byFeed(entries: readonly EntryRef[]): Map<string, string[]> {
  const groups = new Map<string, string[]>();
  for (const { feedId, key } of entries) {
    const keys = groups.get(feedId);
    if (keys) keys.push(key);
    else groups.set(feedId, [key]);
  }
  return groups;
}

/**
 * The read and saved state of entries, one per page: what the host's store
 * answered (after each fetch, at start, for the saved list) with the user's
 * changes of this session on top. A change shows at once and goes to the
 * store in one call; when the store refuses it, the port has said so and the
 * change still holds for this session. What the store answers later never
 * undoes a change made here: the store may have answered before the change
 * reached it.
 */
export class EntryStateStore {
  readonly #port: EntryStorePort;
  readonly #listeners = new Set<() => void>();
  readonly #savedListeners = new Set<() => void>();
  /** Feed id → key → the user's changes this session. */
  readonly #changes = new Map<string, Map<string, StateChange>>();
  #state: EntryStates = {};

  constructor(port: EntryStorePort) {
    this.#port = port;
  }

  get state(): EntryStates {
    return this.#state;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  /** Called once the store has taken (or refused) a change of saved state,
   *  so lists of saved entries ask it again. */
  onSavedChange(listener: () => void): () => void {
    this.#savedListeners.add(listener);
    return () => this.#savedListeners.delete(listener);
  }

  /** What the store answered for entries of `feedId`, key by key. */
  learn(feedId: string, entries: readonly (readonly [string, EntryFlags])[]): void {
    const changes = this.#changes.get(feedId);
    this.#update(
      feedId,
      entries.map(([key, flags]): [string, EntryFlags] => [key, { ...flags, ...changes?.get(key) }]),
    );
  }

  /** The state stored entries carry. */
  learnStored(items: readonly StoredEntry[]): void {
    const groups = new Map<string, [string, EntryFlags][]>();
    for (const { feedId, key, read, saved } of items) {
      const group = groups.get(feedId) ?? [];
      group.push([key, { read, saved }]);
      groups.set(feedId, group);
    }
    for (const [feedId, entries] of groups) this.learn(feedId, entries);
  }

  /** The user's change: shown at once and sent to the store. */
  change(entries: readonly EntryRef[], change: StateChange): void {
    if (entries.length === 0) return;
    this.show(entries, change);
    const told = () => {
      if (change.saved !== undefined) for (const listener of this.#savedListeners) listener();
    };
    this.#port.setEntryState(entries, change).then(told, told);
  }

  /** A change already on its way to the store (read marks carried over):
   *  shown at once, and kept over what the store answers. */
  show(entries: readonly EntryRef[], change: StateChange): void {
    const flags = setFlags(change);
    for (const [feedId, keys] of byFeed(entries)) {
      const changes = this.#changes.get(feedId) ?? new Map<string, StateChange>();
      this.#changes.set(feedId, changes);
      const shown = this.#state[feedId];
      this.#update(
        feedId,
        keys.map((key): [string, EntryFlags] => {
          const merged = { ...changes.get(key), ...flags };
          changes.set(key, merged);
          return [key, { ...(shown?.[key] ?? NOTHING_KNOWN), ...merged }];
        }),
      );
    }
  }

  /** A removed feed: its state goes here and in the store (where its saved
   *  entries stay). */
  forgetFeed(feedId: string): void {
    this.#changes.delete(feedId);
    if (feedId in this.#state) {
      const { [feedId]: _gone, ...rest } = this.#state;
      this.#state = rest;
      this.#notify();
    }
    this.#port.forgetFeedEntries(feedId).catch(() => {});
  }

  #update(feedId: string, entries: readonly [string, EntryFlags][]): void {
    const before = this.#state[feedId];
    let next: Record<string, EntryFlags> | null = null;
    for (const [key, flags] of entries) {
      if (same(before?.[key], flags)) continue;
      next ??= { ...before };
      next[key] = flags;
    }
    if (!next) return;
    this.#state = { ...this.#state, [feedId]: next };
    this.#notify();
  }

  #notify(): void {
    for (const listener of this.#listeners) listener();
  }
}
