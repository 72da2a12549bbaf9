import { hashKey, isCancelledError, type QueryClient, type QueryKey } from "@tanstack/react-query";
import type { ScreenOrder } from "../model/screenOrder";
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

/** The first fetches of tiles out of view wait for those in view to answer,
 *  but never longer than this. */
const VISIBLE_FIRST_WAIT_MS = 1000;

/**
 * Decides when the tiles' data is fetched, for the page's tile data store.
 * It lives as long as the store, not as the tiles: a tile that is built again
 * (the grid is rebuilt when the tile count or the width breakpoint changes)
 * finds its timer running and its entries in the store, and fetches nothing.
 *
 * - A new entry (a new tile, a new address or symbol list) is fetched once
 *   when it first appears. Entries that arrive together are fetched in the
 *   order the grid gives (`setScreenOrder`): those of visible tiles at once,
 *   the others once those have answered (at most a second later), so what
 *   the user sees is not queued behind hundreds of tiles out of view.
 * - Each tile's timer ticks every period, starting at a random offset of up
 *   to a tenth of the period, so tiles created together spread out.
 * - An automatic fetch (first, timer, reconnect) that fails is tried again
 *   after 1, 2, 4, … minutes while that comes before the tile's next tick;
 *   one success ends it. `refresh` always fetches at once.
 * - A fetch replaces one still running for the same entry: the newest wins.
 */
/** Records kept from an earlier run, on their way to the store. */
interface KeptRecords {
  hash: string;
  key: QueryKey;
  records: unknown[];
  fetchedAt: number;
}

export class TileScheduler {
  readonly #store: QueryClient;
  readonly #random: () => number;
  readonly #now: () => number;
  readonly #schedules = new Map<string, Schedule>();
  readonly #entries = new Map<string, Entry>();
  #starting: string[] = [];
  #startPending = false;
  #settleQueued = false;
  #screenOrder: (() => ScreenOrder<QueryKey>) | null = null;
  /** Records kept from an earlier run: shown until the first answer, but no
   *  answer themselves, so their entries are still fetched first thing. */
  readonly #kept = new WeakSet<object>();
  /** Kept records waiting for the next microtask, to be shown in screen order. */
  #keptQueue: KeptRecords[] = [];
  #keptPending = false;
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

  /** Where the tiles are: the entries of visible tiles and of the others,
   *  each in reading order (the grid's). */
  setScreenOrder(order: (() => ScreenOrder<QueryKey>) | null): void {
    this.#screenOrder = order;
  }

  /** Shows records kept from an earlier run under `key` while the store has
   *  none, fetched at `fetchedAt`. A failure already there stays: the tile
   *  shows the kept records with it. */
  showKept(key: QueryKey, records: unknown[], fetchedAt: number): void {
    this.#keptQueue.push({ hash: hashKey(key), key, records, fetchedAt });
    if (this.#keptPending) return;
    this.#keptPending = true;
    // Kept records of a whole grid arrive together; drawing them all in one
    // go holds the page's thread for hundreds of milliseconds, so the tiles
    // in view get theirs first and the rest once that frame is drawn.
    queueMicrotask(() => {
      this.#keptPending = false;
      const queued = this.#keptQueue;
      this.#keptQueue = [];
      const hidden = this.#screenPlaces()?.hidden;
      const later = new Set(queued.filter(({ hash }) => hidden?.has(hash) ?? false));
      for (const kept of queued) if (!later.has(kept)) this.#applyKept(kept);
      if (later.size === 0) return;
      requestAnimationFrame(() =>
        setTimeout(() => {
          for (const kept of later) this.#applyKept(kept);
        }, 0),
      );
    });
  }

  #applyKept({ key, records, fetchedAt }: KeptRecords): void {
    const query = this.#store.getQueryCache().find({ queryKey: key, exact: true });
    if (query?.state.data !== undefined) return;
    this.#kept.add(records);
    if (query?.state.status === "error") query.setState({ ...query.state, data: records, dataUpdatedAt: fetchedAt });
    else this.#store.setQueryData(key, records, { updatedAt: fetchedAt });
  }

  #entry(hash: string, fetcher: EntryFetch): void {
    const entry = this.#entries.get(hash);
    if (entry) entry.fetcher = fetcher;
    else this.#entries.set(hash, { fetcher, failures: 0, retryAt: null });
  }

  #neverFetched(hash: string): boolean {
    const state = this.#store.getQueryCache().get(hash)?.state;
    if (!state) return true;
    if (state.fetchStatus !== "idle") return false;
    return state.status === "pending" || (state.status === "success" && this.#kept.has(state.data as object));
  }

  #start(hashes: string[]): void {
    this.#starting.push(...hashes);
    // First fetches wait for the end of the work in hand (the commit that
    // built the tiles, the grid's placing of them included), so tiles built
    // in one go start in screen order rather than in the order they were
    // built, and still before the browser draws them.
    if (this.#startPending) return;
    this.#startPending = true;
    queueMicrotask(() => {
      this.#startPending = false;
      this.#startQueued();
    });
  }

  #startQueued(): void {
    const queued = [...new Set(this.#starting)];
    this.#starting = [];
    const due = queued.filter((hash) => this.#entries.has(hash) && this.#neverFetched(hash));
    if (due.length === 0) return;
    const places = this.#screenPlaces();
    const sorted = this.#inScreenOrder(due, places);
    // Entries the grid does not place (a tile outside it) count as in view.
    const outOfView = (hash: string) => places?.hidden.has(hash) ?? false;
    const first = sorted.filter((hash) => !outOfView(hash));
    const later = sorted.filter(outOfView);
    if (first.length === 0) {
      for (const hash of later) this.#fetch(hash, true);
      return;
    }
    const answered = Promise.allSettled(first.map((hash) => this.#fetch(hash, true)));
    if (later.length === 0) return;
    let started = false;
    const startLater = () => {
      if (started) return;
      started = true;
      clearTimeout(timer);
      for (const hash of later) if (this.#entries.has(hash) && this.#neverFetched(hash)) this.#fetch(hash, true);
    };
    const timer = setTimeout(startLater, VISIBLE_FIRST_WAIT_MS);
    // Once those answers are drawn: the others' answers would hold the
    // page's thread and keep the first from showing.
    void answered.then(() => requestAnimationFrame(() => setTimeout(startLater, 0)));
  }

  /** Each entry's place on screen (visible ones first), and which are out of
   *  view; null when no grid says. */
  #screenPlaces(): { rank: Map<string, number>; hidden: Set<string> } | null {
    if (!this.#screenOrder) return null;
    const { visible, hidden } = this.#screenOrder();
    const rank = new Map<string, number>();
    for (const key of [...visible, ...hidden]) {
      const hash = hashKey(key);
      if (!rank.has(hash)) rank.set(hash, rank.size);
    }
    const shown = new Set(visible.map((key) => hashKey(key)));
    return { rank, hidden: new Set(hidden.map((key) => hashKey(key)).filter((hash) => !shown.has(hash))) };
  }

  #inScreenOrder(hashes: string[], places = this.#screenPlaces()): string[] {
    if (!places || hashes.length < 2) return hashes;
    const place = (hash: string) => places.rank.get(hash) ?? Infinity;
    return hashes.slice().sort((a, b) => place(a) - place(b));
  }

  /** Settles once the fetch has answered (or was replaced and that one has). */
  #fetch(hash: string, automatic: boolean): Promise<void> {
    const entry = this.#entries.get(hash);
    if (!entry) return Promise.resolve();
    const options = this.#store.defaultQueryOptions({ queryKey: entry.fetcher.key, queryFn: entry.fetcher.fetch });
    const query = this.#store.getQueryCache().build(this.#store, options);
    return query.fetch(options, { cancelRefetch: true }).then(
      () => this.#settled(hash, true, automatic),
      // A fetch replaced by a newer one is settled by that one.
      (failure) => {
        if (!isCancelledError(failure)) this.#settled(hash, false, automatic);
      },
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
