import type { ReactNode } from "react";
import { createEntryStore, type EntryStore, type EntryStoreConnect } from "./entryStore";
import { SeenEntriesProvider, SeenEntriesStore } from "./seenEntriesStore";
import { localSeenEntries, type SeenEntriesStorage } from "./seenEntriesStorage";
import { TileDataProvider, createTileDataStore, type TileDataStore } from "./tileDataStore";
import type { SchedulerOptions } from "./tileScheduler";
import { EntryStoreProvider } from "./useEntryState";

/** Every piece of state the page keeps outside React's components, each
 *  with one owner: made once per page (once per test render). */
export interface PageStores {
  tileData: TileDataStore;
  entries: EntryStore;
  seenEntries: SeenEntriesStore;
}

export interface PageStoreOptions {
  scheduler?: SchedulerOptions;
  /** The entry store's port; the host's by default. */
  entryStore?: EntryStoreConnect;
  seenEntries?: SeenEntriesStorage;
}

export function createPageStores(options: PageStoreOptions = {}): PageStores {
  return {
    tileData: createTileDataStore(options.scheduler),
    entries: createEntryStore(options.entryStore, localStorage),
    seenEntries: new SeenEntriesStore(options.seenEntries ?? localSeenEntries()),
  };
}

/** Hands the page's stores to every component below. */
export function PageProviders({ stores, children }: { stores: PageStores; children: ReactNode }) {
  return (
    <TileDataProvider value={stores.tileData}>
      <EntryStoreProvider value={stores.entries}>
        <SeenEntriesProvider value={stores.seenEntries}>{children}</SeenEntriesProvider>
      </EntryStoreProvider>
    </TileDataProvider>
  );
}
