import { hashKey, isCancelledError, type QueryClient, type QueryKey } from "@tanstack/react-query";
import { backOffDelayMs, nextTickAt, timerOffsetMs } from "../model/tileTimers";

/** One store entry a tile shows: where the store keeps it and how to fetch it. */
export interface EntryFetch {
  key: QueryKey;
  fetch: () => Promise<unknown>;
}

/** What a tile asks for: its entries, refreshed together every `periodMs`. */
export interface TilePlan {
  entries: readonly EntryFetch[];
  periodMs: number;
}

export interface SchedulerOptions {
  /** 0 to 1; places each timer within its offset. */
  random?: () => number;
  now?: () => number;
}

/** One timer: every tile showing the same entries at the same period shares it. */
interface Schedule {
  hashes: string[];
  periodMs: number;
  startedAt: number;
  offsetMs: number;
  nextTick: number;
  /** Tiles on screen using it; at 0 it goes once the current commit is over. */
  users: number;
}

interface Entry {
  fetcher: EntryFetch;
  /** Automatic fetches that failed in a row; 0 when the last one succeeded. */
  failures: number;
  /** When a failed entry is tried again before its tile's next tick. */
  retryAt: number | null;
}

// Browsers run a longer timeout at once; a far wake-up is split.
const LONGEST_TIMEOUT_MS = 2 ** 31 - 1;

/**
 * Decides when the tiles' data is fetched, for the page's tile data store.
 * It lives as long as the store, not as the tiles: a tile that is built again
 * (the grid is rebuilt when the tile count or the width breakpoint changes)
 * finds its timer running and its entries in the store, and fetches nothing.
 *
 * - A new entry (a new tile, a new address or symbol list) is fetched once
 *   when it first appears; entries that arrive together are fetched in the
 *   order the grid gives (`setScreenOrder`), visible tiles first.
 * - Each tile's timer ticks every period, starting at a random offset of up
 *   to a tenth of the period, so tiles created together spread out.
 * - An automatic fetch (first, timer, reconnect) that fails is tried again
 *   after 1, 2, 4, … minutes while that comes before the tile's next tick;
 *   one success ends it. `refresh` always fetches at once.
 * - A fetch replaces one still running for the same entry: the newest wins.
 */
export class TileScheduler {
  readonly #store: QueryClient;
  readonly #random: () => number;
  readonly #now: () => number;
  readonly #schedules = new Map<string, Schedule>();
  readonly #entries = new Map<string, Entry>();
  #starting: string[] = [];
  #holding = false;
  #settleQueued = false;
  #screenOrder: (() => QueryKey[]) | null = null;
  #timer: ReturnType<typeof setTimeout> | null = null;
  #timerAt = Infinity;

  constructor(store: QueryClient, { random = Math.random, now = Date.now }: SchedulerOptions = {}) {
    this.#store = store;
    this.#random = random;
    this.#now = now;
  }

  /** A tile on screen asks for its entries; the returned function says it is gone. */
  watch(plan: TilePlan): () => void {
    const hashes = plan.entries.map((entry) => hashKey(entry.key));
    const id = JSON.stringify([hashes, plan.periodMs]);
    plan.entries.forEach((fetcher, index) => this.#entry(hashes[index], fetcher));
    let schedule = this.#schedules.get(id);
    if (!schedule) {
      const startedAt = this.#now();
      const offsetMs = timerOffsetMs(plan.periodMs, this.#random);
      schedule = {
        hashes,
        periodMs: plan.periodMs,
        startedAt,
        offsetMs,
        nextTick: nextTickAt(startedAt, offsetMs, plan.periodMs, startedAt),
        users: 0,
      };
      this.#schedules.set(id, schedule);
      this.#start(hashes.filter((hash) => this.#neverFetched(hash)));
      this.#arm();
    }
    schedule.users += 1;
    const watched = schedule;
    let gone = false;
    return () => {
      if (gone) return;
      gone = true;
      watched.users -= 1;
      this.#queueSettle();
    };
  }

  /** Fetches these entries now, whatever their timers say. */
  refresh(keys: readonly QueryKey[]): void {
    for (const key of keys) this.#fetch(hashKey(key), false);
  }

  /** Fetches every entry a tile shows now, in screen order. */
  refreshAll(): void {
    for (const hash of this.#inScreenOrder([...this.#entries.keys()])) this.#fetch(hash, false);
  }

  /** Fetches now every entry whose last fetch failed (the network is back). */
  refreshFailed(): void {
    const failed = [...this.#entries.keys()].filter((hash) => {
      const state = this.#store.getQueryCache().get(hash)?.state;
      return state?.status === "error" && state.fetchStatus === "idle";
    });
    for (const hash of this.#inScreenOrder(failed)) this.#fetch(hash, true);
  }

  /** Where the tiles are: their entries, visible tiles first (the grid's). */
  setScreenOrder(order: (() => QueryKey[]) | null): void {
    this.#screenOrder = order;
  }

  /** Keeps first fetches back until `releaseStarts`, so the tiles built in
   *  one go start in screen order rather than in the order they were built. */
  holdStarts(): void {
    this.#holding = true;
  }

  releaseStarts(): void {
    this.#holding = false;
    this.#startQueued();
  }

  #entry(hash: string, fetcher: EntryFetch): void {
    const entry = this.#entries.get(hash);
    if (entry) entry.fetcher = fetcher;
    else this.#entries.set(hash, { fetcher, failures: 0, retryAt: null });
  }

  #neverFetched(hash: string): boolean {
    const state = this.#store.getQueryCache().get(hash)?.state;
    return !state || (state.status === "pending" && state.fetchStatus === "idle");
  }

  #start(hashes: string[]): void {
    this.#starting.push(...hashes);
    if (!this.#holding) this.#startQueued();
  }

  #startQueued(): void {
    const queued = [...new Set(this.#starting)];
    this.#starting = [];
    const due = queued.filter((hash) => this.#entries.has(hash) && this.#neverFetched(hash));
    for (const hash of this.#inScreenOrder(due)) this.#fetch(hash, true);
  }

  #inScreenOrder(hashes: string[]): string[] {
    if (!this.#screenOrder || hashes.length < 2) return hashes;
    const rank = new Map<string, number>();
    for (const key of this.#screenOrder()) {
      const hash = hashKey(key);
      if (!rank.has(hash)) rank.set(hash, rank.size);
    }
    const place = (hash: string) => rank.get(hash) ?? Infinity;
    return hashes.slice().sort((a, b) => place(a) - place(b));
  }

  #fetch(hash: string, automatic: boolean): void {
    const entry = this.#entries.get(hash);
    if (!entry) return;
    const options = this.#store.defaultQueryOptions({ queryKey: entry.fetcher.key, queryFn: entry.fetcher.fetch });
    const query = this.#store.getQueryCache().build(this.#store, options);
    query.fetch(options, { cancelRefetch: true }).then(
      () => this.#settled(hash, true, automatic),
      // A fetch replaced by a newer one is settled by that one.
      (failure) => isCancelledError(failure) || this.#settled(hash, false, automatic),
    );
  }

  #settled(hash: string, succeeded: boolean, automatic: boolean): void {
    const entry = this.#entries.get(hash);
    if (!entry) return;
    if (succeeded) {
      entry.failures = 0;
      entry.retryAt = null;
    } else if (automatic) {
      entry.failures += 1;
      const tile = this.#timingOf(hash);
      const retryAt = this.#now() + backOffDelayMs(entry.failures, tile.periodMs);
      // The tile's own tick comes first: it fetches the entry then anyway.
      entry.retryAt = retryAt < tile.nextTick ? retryAt : null;
    }
    this.#arm();
  }

  /** The shortest period and the nearest tick of the tiles showing an entry. */
  #timingOf(hash: string): { periodMs: number; nextTick: number } {
    let periodMs = Infinity;
    let nextTick = Infinity;
    for (const schedule of this.#schedules.values()) {
      if (!schedule.hashes.includes(hash)) continue;
      periodMs = Math.min(periodMs, schedule.periodMs);
      nextTick = Math.min(nextTick, schedule.nextTick);
    }
    return { periodMs, nextTick };
  }

  // Tiles leave and come back within one commit when the grid is rebuilt
  // (and twice on mount under StrictMode); whether a timer is still used is
  // decided once that commit is over.
  #queueSettle(): void {
    if (this.#settleQueued) return;
    this.#settleQueued = true;
    queueMicrotask(() => {
      this.#settleQueued = false;
      this.#dropUnused();
    });
  }

  #dropUnused(): void {
    for (const [id, schedule] of this.#schedules) {
      if (schedule.users <= 0) this.#schedules.delete(id);
    }
    const used = new Set([...this.#schedules.values()].flatMap((schedule) => schedule.hashes));
    for (const [hash, entry] of this.#entries) {
      if (used.has(hash)) continue;
      // What no tile shows any more is forgotten: a tile that shows it again
      // later starts from a fresh fetch.
      this.#entries.delete(hash);
      this.#store.removeQueries({ queryKey: entry.fetcher.key, exact: true });
    }
    this.#arm();
  }

  #arm(): void {
    let due = Infinity;
    for (const schedule of this.#schedules.values()) due = Math.min(due, schedule.nextTick);
    for (const entry of this.#entries.values()) if (entry.retryAt !== null) due = Math.min(due, entry.retryAt);
    if (due === this.#timerAt) return;
    if (this.#timer !== null) clearTimeout(this.#timer);
    this.#timer = null;
    this.#timerAt = due;
    if (due === Infinity) return;
    const delay = Math.min(Math.max(due - this.#now(), 0), LONGEST_TIMEOUT_MS);
    this.#timer = setTimeout(() => this.#wake(), delay);
  }

  #wake(): void {
    this.#timer = null;
    this.#timerAt = Infinity;
    const now = this.#now();
    const due = new Set<string>();
    for (const schedule of this.#schedules.values()) {
      if (schedule.nextTick > now) continue;
      schedule.hashes.forEach((hash) => due.add(hash));
      schedule.nextTick = nextTickAt(schedule.startedAt, schedule.offsetMs, schedule.periodMs, now);
    }
    for (const [hash, entry] of this.#entries) {
      if (entry.retryAt !== null && entry.retryAt <= now) due.add(hash);
    }
    for (const hash of due) {
      const entry = this.#entries.get(hash);
      if (entry) entry.retryAt = null;
      this.#fetch(hash, true);
    }
    this.#arm();
  }
}
