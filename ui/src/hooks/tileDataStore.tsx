import { QueryClient, QueryClientProvider, notifyManager } from "@tanstack/react-query";
import { createContext, useContext, type ReactNode } from "react";
import { TileScheduler, type SchedulerOptions } from "./tileScheduler";

// The store tells its tiles of a change at once, as their own state updates
// would, instead of a timer later: a refresh shows as busy in the same event
// that asked for it, and an answer shows as soon as it arrives.
notifyManager.setScheduler((notify) => notify());

/**
 * The page's one store of fetched tile data (TanStack Query), keyed by what
 * was fetched (`model/storeKeys`), with the scheduler that decides when each
 * entry is fetched. Tiles read it through `useTileSources`; what it holds
 * outlives the tiles, so a tile built again shows the last answer and keeps
 * its timer.
 */
export interface TileDataStore {
  store: QueryClient;
  scheduler: TileScheduler;
}

export function createTileDataStore(options: SchedulerOptions = {}): TileDataStore {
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
  return { store, scheduler: new TileScheduler(store, options) };
}

const SchedulerContext = createContext<TileScheduler | null>(null);

/** Gives the page's components the store and its scheduler. */
export function TileDataProvider({ value, children }: { value: TileDataStore; children: ReactNode }) {
  return (
    <QueryClientProvider client={value.store}>
      <SchedulerContext value={value.scheduler}>{children}</SchedulerContext>
    </QueryClientProvider>
  );
}

/** The scheduler of the page's tile data store. */
export function useTileScheduler(): TileScheduler {
  const scheduler = useContext(SchedulerContext);
  if (!scheduler) throw new Error("useTileScheduler needs a TileDataProvider above it");
  return scheduler;
}
