// Read state lives in the web view's local storage, like the theme, so the
// app data document keeps exactly its shape.

import { parseReadState, pruneOldest, type ReadState } from "./readState";

export const readStateStorageKey = "readEntries";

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
