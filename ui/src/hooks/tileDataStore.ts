import { QueryClient, notifyManager, useQueryClient } from "@tanstack/react-query";
import { TileScheduler, type SchedulerOptions } from "./tileScheduler";

// The store tells its tiles of a change at once, as their own state updates
// would, instead of a timer later: a refresh shows as busy in the same event
// that asked for it, and an answer shows as soon as it arrives.
notifyManager.setScheduler((notify) => notify());

const schedulers = new WeakMap<QueryClient, TileScheduler>();

/**
 * The page's one store of fetched tile data (TanStack Query), keyed by what
 * was fetched: the host command and its arguments, with the scheduler that
 * decides when each entry is fetched. Tiles read it through `useTileData`;
 * what it holds outlives the tiles, so a tile built again shows the last
 * answer and keeps its timer.
 */
export function createTileDataStore(options: SchedulerOptions = {}): QueryClient {
  const store = new QueryClient({
    defaultOptions: {
      queries: {
        // Tiles never fetch by themselves: the scheduler starts every fetch.
        enabled: false,
        // A failure shows at once.
        retry: false,
        // The host answers whatever the web view thinks of the network.
        networkMode: "always",
        // Focus and network events start nothing here; the page refreshes
        // failed tiles itself when the network returns.
        refetchOnWindowFocus: false,
        refetchOnReconnect: false,
        // Answers are kept as they come: feed entries carry new ids on every
        // fetch, so comparing each answer with the last would walk every
        // record and find nothing to share.
        structuralSharing: false,
      },
    },
  });
  schedulers.set(store, new TileScheduler(store, options));
  return store;
}

/** The scheduler of a store made by `createTileDataStore`. */
export function tileSchedulerOf(store: QueryClient): TileScheduler {
  let scheduler = schedulers.get(store);
  if (!scheduler) {
    scheduler = new TileScheduler(store);
    schedulers.set(store, scheduler);
  }
  return scheduler;
}

/** The scheduler of the page's tile data store. */
export function useTileScheduler(): TileScheduler {
  return tileSchedulerOf(useQueryClient());
}
