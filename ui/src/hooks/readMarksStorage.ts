// Where read marks are kept between runs: the web view's local storage, like
// the theme, so the app data document keeps exactly its shape. The page
// reaches it through an asynchronous port, so the marks can move to a store
// in the host without touching the tiles.

import { parseReadState, pruneOldest, type ReadState } from "../model/readState";

export const readStateStorageKey = "readEntries";

/** Keeps the read marks between runs. */
export interface ReadMarksStorage {
  load(): Promise<ReadState>;
  /** Answers what was stored (see `saveReadState`); null: nothing was. */
  save(state: ReadState): Promise<ReadState | null>;
}

export function loadReadState(storage: Storage = localStorage): ReadState {
  try {
    return parseReadState(storage.getItem(readStateStorageKey));
  } catch {
    return {};
  }
}

/**
 * Saves the state and answers what was stored: `state` itself, or, when
 * storage refused it (full, or over its quota), `state` without its older
 * half of marks after one retry. null when even that was refused: nothing
 * was stored, the stored marks are as before.
 */
export function saveReadState(state: ReadState, storage: Storage = localStorage): ReadState | null {
  const write = (value: ReadState) => storage.setItem(readStateStorageKey, JSON.stringify(value));
  try {
    write(state);
    return state;
  } catch (error) {
    console.error("Failed to save read state:", error);
  }
  const pruned = pruneOldest(state);
  try {
    write(pruned);
    return pruned;
  } catch (error) {
    console.error("Failed to save read state:", error);
    return null;
  }
}

/** The read marks in the web view's local storage. */
export function localReadMarks(storage: Storage = localStorage): ReadMarksStorage {
  return {
    load: () => Promise.resolve(loadReadState(storage)),
    save: (state) => Promise.resolve(saveReadState(state, storage)),
  };
}
