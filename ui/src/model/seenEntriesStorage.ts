// What notifying tiles have seen lives in the web view's local storage, like
// the read marks, so the app data document keeps exactly its shape.

import { parseSeenEntries, type SeenEntries } from "./newEntries";

export const seenEntriesStorageKey = "seenEntries";

export function loadSeenEntries(storage: Storage = localStorage): SeenEntries {
  try {
    return parseSeenEntries(storage.getItem(seenEntriesStorageKey));
  } catch {
    return {};
  }
}

/** Saves the state; a full or unavailable storage costs only notifications
 *  repeated after a restart. */
export function saveSeenEntries(seen: SeenEntries, storage: Storage = localStorage): void {
  try {
    storage.setItem(seenEntriesStorageKey, JSON.stringify(seen));
  } catch (error) {
    console.error("Failed to save seen entries:", error);
  }
}
