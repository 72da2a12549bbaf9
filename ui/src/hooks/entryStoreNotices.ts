/**
 * What the entry store has to tell the user: the last text it gave (a
 * failure, or the notice of a store that was kept aside), until dismissed.
 * A store that fails, fails again for every tile's answer; a text the user
 * dismissed does not come back in this session, a new one does.
 */
export class EntryStoreNotices {
  readonly #listeners = new Set<() => void>();
  readonly #dismissed = new Set<string>();
  #notice: string | null = null;

  get notice(): string | null {
    return this.#notice;
  }

  show = (text: string): void => {
    if (text === this.#notice || this.#dismissed.has(text)) return;
    this.#notice = text;
    this.#notify();
  };

  dismiss(): void {
    if (this.#notice === null) return;
    this.#dismissed.add(this.#notice);
    this.#notice = null;
    this.#notify();
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };

  #notify(): void {
    for (const listener of this.#listeners) listener();
  }
}
