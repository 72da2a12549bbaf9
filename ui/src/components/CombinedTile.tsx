import { useMemo, useState } from "react";
import type { Feed, Tile } from "../model/appData";
import { mergeEntries, type SourcedEntry } from "../model/combinedEntries";
import { combinedTileName } from "../model/combinedTiles";
import { entryTest, firstPassing, readTileFilters } from "../model/entryFilters";
import { FEED_REFRESH_MINUTES } from "../model/feedForm";
import type { FeedItem } from "../model/feedItems";
import { refreshPeriodMs } from "../model/refresh";
import { useCombinedFeedItems, type MemberFeedState } from "../hooks/useCombinedFeedItems";
import { useOpenLink } from "../hooks/useOpenLink";
import { useEntriesReadState } from "../hooks/useReadState";
import { ALL_FILTERED_TEXT, FeedEntry, colourOverrides, visibleCount } from "./FeedTile";
import EntryPreview from "./EntryPreview";
import { FreshnessLine } from "./Freshness";
import MemberFailures from "./MemberFailures";
import ReadControls from "./ReadControls";
import TileFrame from "./TileFrame";
import { errorView, loadingView } from "./TileStatusViews";

export interface CombinedTileProps {
  tile: Tile;
  /** The tile's member feeds that exist, in its order; at least one. */
  feeds: Feed[];
}

const failed = (member: MemberFeedState) => member.error !== "";

// How fresh the list is: the oldest last success among the feeds that are
// well (the others are reported apart), else among all that ever answered.
function listFetchedAt(members: readonly MemberFeedState[]): number | null {
  const times = (list: readonly MemberFeedState[]) =>
    list.flatMap((member) => (member.fetchedAt === null ? [] : [member.fetchedAt]));
  const well = times(members.filter((member) => !failed(member)));
  const all = well.length > 0 ? well : times(members);
  return all.length > 0 ? Math.min(...all) : null;
}

/** Several feeds as one list, newest first, each entry naming its feed. One
 *  failing feed keeps the others' entries on show. */
export default function CombinedTile({ tile, feeds }: CombinedTileProps) {
  const name = combinedTileName(tile);
  const periodMs = refreshPeriodMs(tile.refreshInterval, FEED_REFRESH_MINUTES);
  const { members, refresh } = useCombinedFeedItems(feeds, periodMs);
  const merged = useMemo(() => mergeEntries(members), [members]);
  const test = useMemo(() => entryTest(readTileFilters(tile.filters)), [tile.filters]);
  const count = visibleCount(tile);
  const listed = useMemo(
    () => (test ? firstPassing(merged, (entry) => test(entry.item), count) : merged.slice(0, count)),
    [merged, test, count],
  );
  const reads = useEntriesReadState(listed);
  const openLink = useOpenLink();
  // The previewed entry and its feed, kept as they were when opened, so a
  // refresh leaves an open preview as it is.
  const [previewed, setPreviewed] = useState<{ item: FeedItem; feed: Feed } | null>(null);
  const feedOf = (feedId: string) => feeds.find((feed) => feed.id === feedId);

  const loading = members.some((member) => member.fetching);
  const answered = members.some((member) => member.fetchedAt !== null);
  const failures = members
    .filter(failed)
    .map((member) => ({ title: member.feed.title || member.feed.url, failure: member.failure }));

  const mode = typeof tile.displayMode === "string" ? tile.displayMode : "";
  const list = !answered ? (
    loading ? (
      loadingView({ kindClass: "tavrin-tile combined-tile", title: name, text: "Loading..." })
    ) : (
      // Every feed failed before any answered: nothing to list.
      errorView({
        kindClass: "tavrin-tile combined-tile",
        title: name,
        error: members.find(failed)?.error ?? "Failed to fetch feed",
        fetchedAt: null,
        failure: failures.map(({ title, failure }) => `${title}: ${failure}`).join("\n"),
        onRefresh: refresh,
      })
    )
  ) : (
    <TileFrame
      className={mode ? `tavrin-tile combined-tile ${mode}` : "tavrin-tile combined-tile"}
      style={colourOverrides(tile.style)}
      title={name}
      refresh={{ onRefresh: refresh, busy: loading }}
      headerExtra={<ReadControls unread={reads.unread} onMarkAllRead={reads.markAllRead} />}
      footer={
        <>
          <MemberFailures failures={failures} total={members.length} />
          <FreshnessLine fetchedAt={listFetchedAt(members)} />
        </>
      }
    >
      {merged.length === 0 ? (
        <p>No items</p>
      ) : listed.length === 0 ? (
        <p>{ALL_FILTERED_TEXT}</p>
      ) : (
        <ul className="item-list">
          {listed.map((entry: SourcedEntry) => (
            <FeedEntry
              key={`${entry.feedId} ${entry.item.id}`}
              item={entry.item}
              mode={mode}
              feedUrl={feedOf(entry.feedId)?.url ?? ""}
              source={entry.source}
              read={reads.isRead(entry)}
              onOpen={() => {
                reads.markRead(entry);
                openLink(entry.item.link);
              }}
              onPreview={() => {
                const feed = feedOf(entry.feedId);
                if (!feed) return;
                reads.markRead(entry);
                setPreviewed({ item: entry.item, feed });
              }}
            />
          ))}
        </ul>
      )}
    </TileFrame>
  );

  return (
    <>
      {list}
      {previewed ? (
        <EntryPreview
          item={previewed.item}
          feed={previewed.feed}
          onOpen={() => openLink(previewed.item.link)}
          onClose={() => setPreviewed(null)}
        />
      ) : null}
    </>
  );
}
