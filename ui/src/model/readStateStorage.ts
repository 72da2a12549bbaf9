// Read state lives in the web view's local storage, like the theme, so the
// app data document keeps exactly its shape.

import { parseReadState, type ReadState } from "./readState";

export const readStateStorageKey = "readEntries";

export function loadReadState(storage: Storage = localStorage): ReadState {
  try {
    return parseReadState(storage.getItem(readStateStorageKey));
  } catch {
    return {};
  }
}

/** Saves the state; a full or unavailable storage loses only the read marks. */
export function saveReadState(state: ReadState, storage: Storage = localStorage): void {
  try {
    storage.setItem(readStateStorageKey, JSON.stringify(state));
  } catch (error) {
    console.error("Failed to save read state:", error);
  }
}
