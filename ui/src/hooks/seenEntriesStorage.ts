// What notifying tiles have seen lives in the web view's local storage, like
// the read marks, so the app data document keeps exactly its shape. The page
// reaches it through an asynchronous port, as it reaches the read marks.

import { parseSeenEntries, type SeenEntries } from "../model/newEntries";

const seenEntriesStorageKey = "seenEntries";

/** Keeps what notifying tiles have seen between runs. */
export interface SeenEntriesStorage {
  load(): Promise<SeenEntries>;
  /** A refused write costs only notifications repeated after a restart. */
  save(seen: SeenEntries): void;
}

export function localSeenEntries(storage: Storage = localStorage): SeenEntriesStorage {
  return {
    load: () => {
      try {
        return Promise.resolve(parseSeenEntries(storage.getItem(seenEntriesStorageKey)));
      } catch {
        return Promise.resolve({});
      }
    },
    save: (seen) => {
      try {
        storage.setItem(seenEntriesStorageKey, JSON.stringify(seen));
      } catch (error) {
        console.error("Failed to save seen entries:", error);
      }
    },
  };
}
