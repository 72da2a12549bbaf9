import type { FeedItem } from "../model/feedItems";
import type { EntryFlags } from "../model/storedEntries";
import { storingEntries } from "../model/storingEntries";
import { hostEntryStore } from "./entryStoreHost";
import { EntryStoreNotices } from "./entryStoreNotices";
import type { EntryStorePort } from "./entryStorePort";
import { EntryStateStore } from "./entryStateStore";
import { moveOldReadMarks } from "./readMarksMove";
import { StoredFeedLoader } from "./storedFeedLoader";

/** Makes the port, handing it where its notices go. */
export type EntryStoreConnect = (onNotice: (text: string) => void) => EntryStorePort;

/** The page's side of the entry store the host keeps: the port, the state
 *  of entries learnt from it, the last answers kept from an earlier run,
 *  and what it has to tell the user. One per page. */
export interface EntryStore {
  port: EntryStorePort;
  states: EntryStateStore;
  kept: StoredFeedLoader;
  notices: EntryStoreNotices;
}

/** The store over `connect`'s port; read marks earlier builds left in
 *  `storage` move into it. */
export function createEntryStore(connect: EntryStoreConnect = hostEntryStore, storage: Storage | null = null): EntryStore {
  const notices = new EntryStoreNotices();
  const port = connect(notices.show);
  const states = new EntryStateStore(port);
  if (storage) void moveOldReadMarks(storage, port, states);
  return { port, states, kept: new StoredFeedLoader(port, states), notices };
}

/**
 * Hands a feed's answer to the store, which keeps it as the feed's last good
 * answer for search, for the next start and for saving, and answers the
 * state of each entry. One call per answer; a refusal has been shown by the
 * port, and the tile goes on from the network.
 */
export function keepFetchAnswer(entries: EntryStore, feed: { id: string; title: string }, records: readonly FeedItem[]): void {
  const items = storingEntries(records);
  entries.port.storeEntries(feed.id, feed.title, items).then(
    (flags) =>
      entries.states.learn(
        feed.id,
        items.flatMap(({ key }, index): [string, EntryFlags][] => (flags[index] ? [[key, flags[index]]] : [])),
      ),
    () => {},
  );
}
