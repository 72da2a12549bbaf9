import type { QueryClient } from "@tanstack/react-query";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { createTileDataStore } from "./tileDataStore";
import type { TileScheduler } from "./tileScheduler";

const MINUTE = 60_000;
const FEED_PERIOD = 30 * MINUTE;

let store: QueryClient;
let scheduler: TileScheduler;

function useStore(random = () => 0) {
  ({ store, scheduler } = createTileDataStore({ random }));
}

/** A host stand-in for one entry: answers in turn from `outcomes` (true:
 *  entries, false: a failure; the last one repeats), noting the minute of
 *  every call. */
function source(name: string, outcomes: boolean[] = [true]) {
  const minutes: number[] = [];
  const fetch = vi.fn(async () => {
    minutes.push(Date.now() / MINUTE);
    const ok = outcomes[Math.min(minutes.length - 1, outcomes.length - 1)];
    if (!ok) throw "Failed to fetch feed: connection refused";
    return [name];
  });
  return { key: ["fetch_rss_feed", name, `https://${name}.test/rss`], fetch, minutes };
}

const elapse = (ms: number) => vi.advanceTimersByTimeAsync(ms);

beforeEach(() => {
  vi.useFakeTimers({ now: 0 });
  useStore();
});
afterEach(() => {
  store.clear();
  vi.useRealTimers();
});

describe("timers", () => {
  it.each([
    [0, FEED_PERIOD, [0, 30, 60]],
    [0.5, FEED_PERIOD, [0, 31.5, 61.5]],
    [0.99, FEED_PERIOD, [0, 32.97, 62.97]],
    [0.5, 5 * MINUTE, [0, 5.25, 10.25]],
  ])("with random %s a %i ms timer fetches at these minutes", async (random, periodMs, expected) => {
    useStore(() => random);
    const feed = source("a");
    scheduler.watch({ entries: [feed], periodMs });
    await elapse(2.2 * periodMs);
    expect(feed.minutes.map((minute) => Number(minute.toFixed(2)))).toEqual(expected);
  });

  it("keeps a tile's timer and data when it leaves and comes back in one go, and drops both after", async () => {
    const feed = source("a");
    let leave = scheduler.watch({ entries: [feed], periodMs: FEED_PERIOD });
    await elapse(20 * MINUTE);
    // The grid rebuilt: the old tile goes, the new one comes, in one commit.
    leave();
    leave = scheduler.watch({ entries: [feed], periodMs: FEED_PERIOD });
    await elapse(10 * MINUTE);
    expect(feed.minutes).toEqual([0, 30]);

    leave();
    await elapse(0);
    expect(store.getQueryData(feed.key)).toBeUndefined();
    await elapse(60 * MINUTE);
    expect(feed.minutes).toEqual([0, 30]);
  });

  it("fetches nothing for an entry the store already holds (the feed dialog's check)", async () => {
    const feed = source("a");
    store.setQueryData(feed.key, ["checked"]);
    scheduler.watch({ entries: [feed], periodMs: FEED_PERIOD });
    await elapse(29 * MINUTE);
    expect(feed.minutes).toEqual([]);
    await elapse(MINUTE);
    expect(feed.minutes).toEqual([30]);
  });
});

describe("back-off", () => {
  it.each([
    ["failing on", FEED_PERIOD, [false], [0, 1, 3, 7, 15, 30, 60, 90]],
    ["recovering at the third try", FEED_PERIOD, [false, false, true], [0, 1, 3, 30, 60, 90]],
    ["failing at a tick only", FEED_PERIOD, [true, false, true], [0, 30, 31, 60, 90]],
    ["failing on, every 5 minutes", 5 * MINUTE, [false], [0, 1, 3, 5, 10, 15, 20]],
  ])("a feed %s with a %i ms timer is fetched at these minutes", async (_, periodMs, outcomes, expected) => {
    const feed = source("a", outcomes);
    scheduler.watch({ entries: [feed], periodMs });
    await elapse(expected[expected.length - 1] * MINUTE + 1);
    expect(feed.minutes).toEqual(expected);
  });

  it("lets the refresh button fetch at once; its success ends the back-off, its failure changes nothing", async () => {
    const failing = source("a", [false, false, false, true]);
    scheduler.watch({ entries: [failing], periodMs: FEED_PERIOD });
    await elapse(MINUTE / 2);
    scheduler.refresh([failing.key]);
    await elapse(MINUTE / 2);
    expect(failing.minutes).toEqual([0, 0.5, 1]);

    await elapse(MINUTE);
    scheduler.refresh([failing.key]);
    await elapse(40 * MINUTE);
    expect(failing.minutes).toEqual([0, 0.5, 1, 2, 30]);
  });
});

describe("many at once", () => {
  /** Three tiles built in one go; on screen c and a are visible (in that
   *  order), b is out of view. */
  function watchThree() {
    const feeds = ["a", "b", "c"].map((name) => source(name));
    const order: string[] = [];
    for (const feed of feeds) {
      feed.fetch.mockImplementation(async () => {
        order.push(feed.key[1]);
        return [];
      });
    }
    feeds.forEach((feed) => scheduler.watch({ entries: [feed], periodMs: FEED_PERIOD }));
    scheduler.setScreenOrder(() => ({ visible: [feeds[2].key, feeds[0].key], hidden: [feeds[1].key] }));
    return { feeds, order };
  }

  it("starts visible tiles first in reading order, the others once those answered, and refreshes all in order", async () => {
    const { order } = watchThree();
    expect(order).toEqual([]);
    await Promise.resolve();
    expect(order).toEqual(["c", "a"]);
    // Once their answers are drawn (the next frame).
    await elapse(0);
    expect(order).toEqual(["c", "a"]);
    await elapse(20);
    expect(order).toEqual(["c", "a", "b"]);

    scheduler.refreshAll();
    expect(order).toEqual(["c", "a", "b", "c", "a", "b"]);
  });

  it("lets a visible tile that does not answer hold the others back for a second at most", async () => {
    const { feeds, order } = watchThree();
    feeds[2].fetch.mockReturnValue(new Promise(() => {}));
    await elapse(999);
    expect(order).toEqual(["a"]);
    await elapse(1);
    expect(order).toEqual(["a", "b"]);
  });

  it("shows kept records in view first, still fetches a tile out of view that shows them while it waits, and keeps them under a failure", async () => {
    const { feeds, order } = watchThree();
    feeds[2].fetch.mockReturnValue(new Promise(() => {}));
    await Promise.resolve();
    scheduler.showKept(feeds[1].key, ["kept"], 5);
    // Out of view: shown once the tiles in view have drawn theirs.
    await Promise.resolve();
    expect(store.getQueryData(feeds[1].key)).toBeUndefined();
    await elapse(20);
    expect(store.getQueryData(feeds[1].key)).toEqual(["kept"]);
    await elapse(1000);
    expect(order).toEqual(["a", "b"]);

    // A failure that came before the kept records stays with them.
    feeds[0].fetch.mockRejectedValue("Failed to fetch feed: host not found");
    store.removeQueries({ queryKey: feeds[0].key });
    scheduler.refresh([feeds[0].key]);
    await elapse(0);
    scheduler.showKept(feeds[0].key, ["kept"], 5);
    await Promise.resolve();
    const state = store.getQueryState(feeds[0].key);
    expect([state?.status, state?.data, state?.dataUpdatedAt]).toEqual(["error", ["kept"], 5]);
  });

  it("fetches only the failed entries when the network returns, and counts it as a retry", async () => {
    const { feeds, order } = watchThree();
    feeds[1].fetch.mockRejectedValue("Failed to fetch feed: host not found");
    await elapse(20);
    order.length = 0;

    scheduler.refreshFailed();
    expect(order).toEqual([]);
    expect(feeds[1].fetch).toHaveBeenCalledTimes(2);
    // Its second failure in a row: the next try waits 2 minutes.
    await elapse(2 * MINUTE - 1);
    expect(feeds[1].fetch).toHaveBeenCalledTimes(2);
    await elapse(1);
    expect(feeds[1].fetch).toHaveBeenCalledTimes(3);
  });
});
