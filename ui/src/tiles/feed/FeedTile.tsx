import { useMemo } from "react";
import type { Feed, Tile } from "../../model/appData";
import { FEED_REFRESH_MINUTES } from "../../model/feedForm";
import { refreshPeriodMs } from "../../model/refresh";
import { useFeedSources } from "../../hooks/feedSources";
import EntryListTile from "../entryList/EntryListTile";
import { readEntryLook } from "../entryList/entryLook";

export interface FeedTileProps {
  tile: Tile;
  feed: Feed;
}

/** The entries of one feed, refreshed on its timer and on the header button. */
export default function FeedTile({ tile, feed }: FeedTileProps) {
  const feeds = useMemo(() => [feed], [feed]);
  const sources = useFeedSources(feeds);
  const look = useMemo(() => readEntryLook(tile), [tile]);
  return (
    <EntryListTile
      title={feed.title}
      kindClass="tavrin-tile"
      look={look}
      layout={tile.layout}
      feeds={feeds}
      sources={sources}
      periodMs={refreshPeriodMs(feed.refreshInterval, FEED_REFRESH_MINUTES)}
      namesFeeds={false}
    />
  );
}
