import { useCallback, useMemo } from "react";
import type { FeedItem } from "../../model/feedItems";
import { savedEntriesKey } from "../../model/storeKeys";
import { useEntryStore, useSavedChanges } from "../../hooks/useEntryState";
import { useTileScheduler } from "../../hooks/tileDataStore";
import type { TileSource } from "../../hooks/useTileSources";

/** How many saved entries the tile asks for: more than it lists, so its
 *  filters still find some. */
const SAVED_ENTRIES_LIMIT = 100;

const SAVED_ENTRIES_ERROR_TEXT = "Saved entries could not be read";

/**
 * The saved entries as the tile's one source: asked of the entry store
 * (newest saved first), whose answer also tells the page their state, and
 * asked again each time an entry is saved or taken out anywhere on the page.
 */
export function useSavedEntries(): readonly TileSource<FeedItem>[] {
  const { port, states } = useEntryStore();
  const scheduler = useTileScheduler();
  const sources = useMemo(
    (): TileSource<FeedItem>[] => [
      {
        key: savedEntriesKey(),
        fetch: async () => {
          const items = await port.savedEntries(SAVED_ENTRIES_LIMIT);
          states.learnStored(items);
          return items;
        },
        errorText: () => SAVED_ENTRIES_ERROR_TEXT,
        logLabel: "Error reading saved entries:",
      },
    ],
    [port, states],
  );
  const askAgain = useCallback(() => scheduler.refresh([savedEntriesKey()]), [scheduler]);
  useSavedChanges(askAgain);
  return sources;
}
