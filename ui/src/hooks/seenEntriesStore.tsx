import { createContext, useContext, type ReactNode } from "react";
import type { SeenEntries } from "../model/newEntries";
import type { SeenEntriesStorage } from "./seenEntriesStorage";

/**
 * What each notifying tile has seen, one copy per page, written through to
 * its storage. The stored copy arrives asynchronously; work that reads it
 * waits for it (`whenLoaded`), so no answer is judged against an empty
 * state and announced as news that was seen before a restart.
 */
export class SeenEntriesStore {
  readonly #storage: SeenEntriesStorage;
  #seen: SeenEntries = {};
  /** Work waiting for the stored copy; null once it is in. */
  #waiting: (() => void)[] | null = [];

  constructor(storage: SeenEntriesStorage) {
    this.#storage = storage;
    const arrived = (seen: SeenEntries) => {
      this.#seen = seen;
      const waiting = this.#waiting ?? [];
      this.#waiting = null;
      for (const work of waiting) work();
    };
    void storage.load().then(arrived, () => arrived({}));
  }

  /** Runs `work` once the stored copy is in, in the order asked. */
  whenLoaded(work: () => void): void {
    if (this.#waiting) this.#waiting.push(work);
    else work();
  }

  get seen(): SeenEntries {
    return this.#seen;
  }

  set(next: SeenEntries): void {
    if (next === this.#seen) return;
    this.#seen = next;
    this.#storage.save(next);
  }
}

const SeenEntriesContext = createContext<SeenEntriesStore | null>(null);

export function SeenEntriesProvider({ value, children }: { value: SeenEntriesStore; children: ReactNode }) {
  return <SeenEntriesContext value={value}>{children}</SeenEntriesContext>;
}

export function useSeenEntriesStore(): SeenEntriesStore {
  const store = useContext(SeenEntriesContext);
  if (!store) throw new Error("notifications need a SeenEntriesProvider above them");
  return store;
}
