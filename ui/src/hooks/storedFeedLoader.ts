import type { FeedItem } from "../model/feedItems";
import type { StoredFeed } from "../model/storedEntries";
import type { EntryStateStore } from "./entryStateStore";
import type { EntryStorePort } from "./entryStorePort";

/** How many stored entries each feed brings at start: more than a tile lists. */
const STORED_ENTRIES_PER_FEED = 50;

/** A feed's last good answer as the store kept it. */
export interface KeptAnswer {
  records: FeedItem[];
  fetchedAt: number;
}

function keptAnswer(feed: StoredFeed | undefined): KeptAnswer | null {
  if (!feed || feed.fetchedAt === null) return null;
  return { records: feed.items.filter((item) => item.current), fetchedAt: feed.fetchedAt };
}

interface Batch {
  feedIds: Set<string>;
  feeds: Promise<Map<string, StoredFeed>>;
}

/**
 * Each feed's last good answer as the store kept it, which its tiles show
 * until their first answer, so the dashboard opens with what it showed last
 * time. Every tile of the grid asks as it is first drawn, all in one go;
 * the feeds asked for in one go are loaded with one call, which all of them
 * await. A failed load counts as nothing kept. The state the entries carry
 * goes to the page's entry states.
 */
export class StoredFeedLoader {
  readonly #port: EntryStorePort;
  readonly #states: EntryStateStore;
  /** The feeds asked for since the last call went out, and its answer. */
  #batch: Batch | null = null;
  /** Answers asked for by `preload`, until each feed's first ask takes its own. */
  readonly #early = new Map<string, Promise<Map<string, StoredFeed>>>();

  constructor(port: EntryStorePort, states: EntryStateStore) {
    this.#port = port;
    this.#states = states;
  }

  lastAnswer(feedId: string): Promise<KeptAnswer | null> {
    const early = this.#early.get(feedId);
    if (early) {
      this.#early.delete(feedId);
      return early.then((feeds) => keptAnswer(feeds.get(feedId)));
    }
    const batch = this.#batch ?? this.#startBatch();
    batch.feedIds.add(feedId);
    return batch.feeds.then((feeds) => keptAnswer(feeds.get(feedId)));
  }

  /**
   * Asks for the feeds' last answers now, before any tile asks: the page
   * knows its feeds as soon as the stored document is read, and the grid
   * takes a good part of a second to draw hundreds of tiles. Each feed's
   * first ask afterwards takes this answer; later asks load afresh.
   */
  preload(feedIds: readonly string[]): void {
    const wanted = feedIds.filter((feedId) => !this.#early.has(feedId));
    if (wanted.length === 0) return;
    const batch = this.#batch ?? this.#startBatch();
    for (const feedId of wanted) {
      batch.feedIds.add(feedId);
      this.#early.set(feedId, batch.feeds);
    }
  }

  #startBatch(): Batch {
    const feedIds = new Set<string>();
    // The call goes out once the work in hand (the commit drawing the
    // tiles) is over, with every feed asked for until then.
    const feeds = Promise.resolve()
      .then(() => {
        this.#batch = null;
        return this.#port.loadEntries([...feedIds], STORED_ENTRIES_PER_FEED);
      })
      .then(
        (loaded) => {
          this.#states.learnStored(loaded.flatMap((feed) => feed.items));
          return new Map(loaded.map((feed) => [feed.feedId, feed]));
        },
        () => new Map<string, StoredFeed>(),
      );
    this.#batch = { feedIds, feeds };
    return this.#batch;
  }
}
