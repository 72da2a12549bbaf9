import { pruneReadState, type ReadState } from "../model/readState";
import type { ReadMarksStorage } from "./readMarksStorage";

type Change = (state: ReadState) => ReadState;

/**
 * The page's read marks: one per page, shared by every tile and the feed
 * list, written through to its storage after every change. The stored marks
 * arrive asynchronously; changes made before they do are shown at once and
 * applied to them when they come. What is shown is what was stored: after a
 * refused write the store holds the pruned marks that storage took, and when
 * it took nothing it keeps the new marks for this session and says so
 * (`saveFailed`) until a later write succeeds.
 */
export class ReadMarksStore {
  readonly #storage: ReadMarksStorage;
  readonly #now: () => number;
  readonly #listeners = new Set<() => void>();
  #state: ReadState = {};
  /** Changes made before the stored marks arrived; null once they have. */
  #early: Change[] | null = [];
  #saveFailed = false;
  /** Each save is numbered; only the newest one's answer is shown. */
  #newestSave = 0;

  constructor(storage: ReadMarksStorage, now: () => number = Date.now) {
    this.#storage = storage;
    this.#now = now;
    void storage.load().then(
      (stored) => this.#arrived(stored),
      () => this.#arrived({}),
    );
  }

  get state(): ReadState {
    return this.#state;
  }

  get saveFailed(): boolean {
    return this.#saveFailed;
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  update(change: Change): void {
    const next = change(this.#state);
    if (next === this.#state) return;
    this.#state = next;
    if (this.#early) this.#early.push(change);
    else this.#save(next);
    this.#notify();
  }

  dismissFailure(): void {
    this.#saveFailed = false;
    this.#notify();
  }

  #arrived(stored: ReadState): void {
    const early = this.#early ?? [];
    this.#early = null;
    const loaded = pruneReadState(stored, this.#now());
    this.#state = early.reduce((state, change) => change(state), loaded);
    if (early.length > 0) this.#save(this.#state);
    this.#notify();
  }

  #save(state: ReadState): void {
    const save = ++this.#newestSave;
    void this.#storage.save(state).then((stored) => {
      if (save !== this.#newestSave) return;
      if (stored !== null && stored !== state && this.#state === state) this.#state = stored;
      this.#saveFailed = stored === null;
      this.#notify();
    });
  }

  #notify(): void {
    for (const listener of this.#listeners) listener();
  }
}
