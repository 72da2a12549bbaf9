import type { ReactNode } from "react";
import { localReadMarks, type ReadMarksStorage } from "./readMarksStorage";
import { ReadMarksStore } from "./readMarksStore";
import { SeenEntriesProvider, SeenEntriesStore } from "./seenEntriesStore";
import { localSeenEntries, type SeenEntriesStorage } from "./seenEntriesStorage";
import { TileDataProvider, createTileDataStore, type TileDataStore } from "./tileDataStore";
import type { SchedulerOptions } from "./tileScheduler";
import { ReadMarksProvider } from "./useReadState";

/** Every piece of state the page keeps outside React's components, each
 *  with one owner: made once per page (once per test render). */
export interface PageStores {
  tileData: TileDataStore;
  readMarks: ReadMarksStore;
  seenEntries: SeenEntriesStore;
}

export interface PageStoreOptions {
  scheduler?: SchedulerOptions;
  readMarks?: ReadMarksStorage;
  seenEntries?: SeenEntriesStorage;
}

export function createPageStores(options: PageStoreOptions = {}): PageStores {
  return {
    tileData: createTileDataStore(options.scheduler),
    readMarks: new ReadMarksStore(options.readMarks ?? localReadMarks()),
    seenEntries: new SeenEntriesStore(options.seenEntries ?? localSeenEntries()),
  };
}

/** Hands the page's stores to every component below. */
export function PageProviders({ stores, children }: { stores: PageStores; children: ReactNode }) {
  return (
    <TileDataProvider value={stores.tileData}>
      <ReadMarksProvider value={stores.readMarks}>
        <SeenEntriesProvider value={stores.seenEntries}>{children}</SeenEntriesProvider>
      </ReadMarksProvider>
    </TileDataProvider>
  );
}
