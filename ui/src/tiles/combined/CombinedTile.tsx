import { useMemo } from "react";
import type { Feed, Tile } from "../../model/appData";
import { FEED_REFRESH_MINUTES } from "../../model/feedForm";
import { refreshPeriodMs } from "../../model/refresh";
import { useFeedSources } from "../../hooks/feedSources";
import EntryListTile from "../entryList/EntryListTile";
import { readCombinedTile } from "./record";

export interface CombinedTileProps {
  tile: Tile;
  /** The tile's member feeds that exist, in its order; at least one. */
  feeds: Feed[];
}

/** Several feeds as one list, newest first, each entry naming its feed. One
 *  failing feed keeps the others' entries on show. A feed shown here and in
 *  its own tile is fetched once: both read it under the same store key. */
export default function CombinedTile({ tile, feeds }: CombinedTileProps) {
  const record = useMemo(() => readCombinedTile(tile), [tile]);
  const sources = useFeedSources(feeds);
  if (!record) return null;
  return (
    <EntryListTile
      title={record.name}
      kindClass="tavrin-tile combined-tile"
      look={record.look}
      layout={tile.layout}
      feeds={feeds}
      sources={sources}
      periodMs={refreshPeriodMs(record.refreshInterval, FEED_REFRESH_MINUTES)}
      namesFeeds
    />
  );
}
