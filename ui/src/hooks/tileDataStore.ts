import { QueryClient, notifyManager } from "@tanstack/react-query";

// The store tells its tiles of a change at once, as their own state updates
// would, instead of a timer later: a refresh shows as busy in the same event
// that asked for it, and an answer shows as soon as it arrives.
notifyManager.setScheduler((notify) => notify());

/**
 * The page's one store of fetched tile data (TanStack Query), keyed by what
 * was fetched: the host command and its arguments. Tiles read it through
 * `useTileData`; what it holds outlives the tiles, so a tile built again
 * shows the last answer while it fetches anew.
 */
export function createTileDataStore(): QueryClient {
  return new QueryClient({
    defaultOptions: {
      queries: {
        // Held data is never fresh: a tile fetches whenever it is created.
        staleTime: 0,
        // A failure shows at once.
        retry: false,
        // The host answers whatever the web view thinks of the network.
        networkMode: "always",
        // Tiles fetch when created, on their timers and from their refresh
        // buttons; focus and network events start nothing.
        refetchOnWindowFocus: false,
        refetchOnReconnect: false,
        // Answers are kept as they come: feed entries carry new ids on every
        // fetch, so comparing each answer with the last would walk every
        // record and find nothing to share.
        structuralSharing: false,
      },
    },
  });
}
