import { useCallback, useMemo } from "react";
import type { Feed, Tile } from "../../model/appData";
import type { SourcedEntry } from "../../model/combinedEntries";
import type { FeedItem } from "../../model/feedItems";
import type { SourceState } from "../../hooks/useTileSources";
import EntryListTile from "../entryList/EntryListTile";
import { readSavedTile } from "./record";
import { useSavedEntries } from "./useSavedEntries";

export interface SavedTileProps {
  tile: Tile;
  /** The page's feeds, which name the entries of feeds still there. */
  feeds: readonly Feed[];
}

/** The list rarely changes but by a save on this page, which asks again at once. */
const SAVED_REFRESH_MS = 60 * 60 * 1000;

// A saved entry names its feed as the page names it while the feed is
// there, else by the name the store kept (saved entries outlive their feed).
function feedName(item: FeedItem, feeds: readonly Feed[]): string {
  const kept = "feedTitle" in item && typeof item.feedTitle === "string" ? item.feedTitle : "";
  return feeds.find((feed) => feed.id === item.feedId)?.title || kept || "Untitled feed";
}

/** The entries saved for later, of every feed, newest saved first, each
 *  with its feed's name; the button and key that saved an entry take it out. */
export default function SavedTile({ tile, feeds }: SavedTileProps) {
  const record = useMemo(() => readSavedTile(tile), [tile]);
  const sources = useSavedEntries();
  const name = record?.name ?? "";
  // The list's one source, named for its failure.
  const list = useMemo((): Feed[] => [{ id: tile.id, title: name, url: "" }], [tile.id, name]);
  const listEntries = useCallback(
    (states: readonly SourceState<FeedItem>[]): SourcedEntry[] =>
      states.flatMap(({ records }) =>
        records.map((item) => ({ item, feedId: item.feedId, source: feedName(item, feeds) })),
      ),
    [feeds],
  );
  if (!record) return null;
  return (
    <EntryListTile
      title={record.name}
      kindClass="tavrin-tile saved-tile"
      look={record.look}
      layout={tile.layout}
      feeds={list}
      sources={sources}
      periodMs={SAVED_REFRESH_MS}
      namesFeeds={false}
      listEntries={listEntries}
    />
  );
}
