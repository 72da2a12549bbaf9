import { useMemo, useState, type CSSProperties } from "react";
import type { Feed, TileLayout, TileStyle } from "../../model/appData";
import { mergeEntries, type SourcedEntry } from "../../model/combinedEntries";
import { entryTest, firstPassing } from "../../model/entryFilters";
import type { FeedItem } from "../../model/feedItems";
import { readTileLayout } from "../../model/layouts";
import { useOpenLink } from "../../hooks/useOpenLink";
import { useEntriesReadState, useEntriesSaved } from "../../hooks/useEntryState";
import { useTileSources, type SourceState, type TileSource } from "../../hooks/useTileSources";
import EntryPreview from "../../components/EntryPreview";
import { FreshnessLine, StaleNotice } from "../../components/Freshness";
import TileFrame from "../../components/TileFrame";
import { errorView, loadingView } from "../../components/TileStatusViews";
import type { EntryLook } from "./entryLook";
import { FeedEntry, type EntryAction } from "./FeedEntry";
import MemberFailures from "./MemberFailures";
import ReadControls from "./ReadControls";
import { saveAction } from "./saveAction";

/** A one-row tile has room for a few entries only. */
function visibleCount(layout: Partial<TileLayout> | undefined): number {
  return readTileLayout(layout).h === 1 ? 3 : 10;
}

/** Shown where the tile's filters let no entry through. */
const ALL_FILTERED_TEXT = "No entries match this tile's filters";

function colourOverrides(style: TileStyle | undefined): CSSProperties {
  const colour = (value: unknown) => (typeof value === "string" && value !== "" ? value : undefined);
  return {
    backgroundColor: colour(style?.backgroundColor),
    color: colour(style?.textColor),
    borderColor: colour(style?.borderColor),
  };
}

export interface EntryListTileProps {
  /** The header's title. */
  title: string;
  /** The tile kind's classes. */
  kindClass: string;
  look: EntryLook;
  layout: Partial<TileLayout> | undefined;
  /** The feeds listed, at least one, each with its source at the same place
   *  in `sources`; for a list of entries of many feeds (`listEntries`), what
   *  its one source is named in a failure. */
  feeds: readonly Feed[];
  sources: readonly TileSource<FeedItem>[];
  periodMs: number;
  /** A tile of several feeds names each entry's feed, lists its failing
   *  feeds under the entries the others still give, and shows a failure
   *  view only while no feed has answered. A tile of one feed shows its
   *  failure under its entries, in place of the list while it has none. */
  namesFeeds: boolean;
  /** Lists the records where they name their own feeds (the saved entries
   *  of many feeds, through one source); each entry then shows its feed's
   *  name. By default each source's records are its feed's. */
  listEntries?: (sources: readonly SourceState<FeedItem>[]) => SourcedEntry[];
  /** The kind's own actions, after "Save for later". */
  actions?: readonly EntryAction[];
}

const NO_ACTIONS: readonly EntryAction[] = [];

// How fresh the list is: the oldest last success among the sources that are
// well (the others are reported apart), else among all that ever answered.
function listFetchedAt(sources: readonly SourceState<FeedItem>[]): number | null {
  const times = (list: readonly SourceState<FeedItem>[]) =>
    list.flatMap((source) => (source.fetchedAt === null ? [] : [source.fetchedAt]));
  const well = times(sources.filter((source) => source.error === ""));
  const all = well.length > 0 ? well : times(sources);
  return all.length > 0 ? Math.min(...all) : null;
}

// One feed keeps its own order; several are merged newest first.
function entriesOf(feeds: readonly Feed[], sources: readonly SourceState<FeedItem>[]): SourcedEntry[] {
  const members = sources.map((source, index) => ({ feed: feeds[index], items: source.records }));
  if (members.length !== 1) return mergeEntries(members);
  const { feed, items } = members[0];
  return items.map((item) => ({ item, feedId: feed.id, source: feed.title || feed.url }));
}

/** The feed an entry is shown with: its own where the tile has it, else one
 *  made of what the entry says (a saved entry of a removed feed), with the
 *  entry's address as the base of relative ones in its content. */
function feedOf(feeds: readonly Feed[], { feedId, source, item }: SourcedEntry): Feed {
  return feeds.find((feed) => feed.id === feedId) ?? { id: feedId, title: source, url: item.link };
}

/** The entries of one or several feeds, refreshed on one timer and on the
 *  header button, with read marks, saving, filters, display modes and a
 *  preview. A tile of one feed whose refresh failed keeps listing the
 *  entries it had (also those kept from an earlier run) above the failure. */
export default function EntryListTile({
  title,
  kindClass,
  look,
  layout,
  feeds,
  sources,
  periodMs,
  namesFeeds,
  listEntries,
  actions = NO_ACTIONS,
}: EntryListTileProps) {
  const { sources: states, refresh } = useTileSources(sources, periodMs);
  const entries = useMemo(
    () => (listEntries ? listEntries(states) : entriesOf(feeds, states)),
    [listEntries, feeds, states],
  );
  const test = useMemo(() => entryTest(look.filters), [look.filters]);
  const count = visibleCount(layout);
  const listed = useMemo(
    () => (test ? firstPassing(entries, (entry) => test(entry.item), count) : entries.slice(0, count)),
    [entries, test, count],
  );
  const reads = useEntriesReadState(listed);
  const saves = useEntriesSaved(listed);
  const openLink = useOpenLink();
  // The previewed entry and its feed, kept as they were when opened, so a
  // refresh leaves an open preview as it is.
  const [previewed, setPreviewed] = useState<{ item: FeedItem; feed: Feed } | null>(null);

  const loading = states.some((source) => source.loading);
  const answered = states.some((source) => source.fetchedAt !== null);
  const failing = states.flatMap((source, index) => (source.error === "" ? [] : [{ source, feed: feeds[index] }]));
  const failures = failing.map(({ source, feed }) => ({ title: feed.title || feed.url, failure: source.failure }));

  const className = look.mode ? `${kindClass} ${look.mode}` : kindClass;
  const failedView = namesFeeds
    ? !answered && !loading && failing.length > 0
    : failing.length > 0 && entries.length === 0;
  const view =
    loading && (namesFeeds ? !answered : entries.length === 0) ? (
      loadingView({ kindClass, title, text: "Loading..." })
    ) : failedView ? (
      errorView({
        kindClass,
        title,
        error: failing[0].source.error,
        fetchedAt: namesFeeds ? null : failing[0].source.fetchedAt,
        failure: namesFeeds
          ? failures.map(({ title: name, failure }) => `${name}: ${failure}`).join("\n")
          : failing[0].source.failure,
        onRefresh: refresh,
      })
    ) : (
      <TileFrame
        className={className}
        style={colourOverrides(look.style)}
        title={title}
        refresh={{ onRefresh: refresh, busy: loading }}
        headerExtra={<ReadControls unread={reads.unread} onMarkAllRead={reads.markAllRead} />}
        footer={
          namesFeeds || failing.length === 0 ? (
            <>
              <MemberFailures failures={failures} total={states.length} />
              <FreshnessLine fetchedAt={listFetchedAt(states)} />
            </>
          ) : (
            <div className="tile-failure">
              <p className="error-message" role="status">
                {failing[0].source.error}
              </p>
              <StaleNotice fetchedAt={failing[0].source.fetchedAt} failure={failing[0].source.failure} />
            </div>
          )
        }
      >
        {entries.length === 0 ? (
          <p>No items</p>
        ) : listed.length === 0 ? (
          <p>{ALL_FILTERED_TEXT}</p>
        ) : (
          <ul className="item-list">
            {listed.map((entry) => (
              <FeedEntry
                key={`${entry.feedId} ${entry.item.id}`}
                item={entry.item}
                feedId={entry.feedId}
                mode={look.mode}
                feedUrl={feedOf(feeds, entry).url}
                source={namesFeeds || listEntries ? entry.source : undefined}
                read={reads.isRead(entry)}
                actions={[saveAction(saves.isSaved(entry), (saved) => saves.setSaved(entry, saved)), ...actions]}
                onOpen={() => {
                  reads.markRead(entry);
                  openLink(entry.item.link);
                }}
                onPreview={() => {
                  reads.markRead(entry);
                  setPreviewed({ item: entry.item, feed: feedOf(feeds, entry) });
                }}
              />
            ))}
          </ul>
        )}
      </TileFrame>
    );

  // A failed refresh leaves an open preview as it is.
  return (
    <>
      {view}
      {previewed ? (
        <EntryPreview
          item={previewed.item}
          feed={previewed.feed}
          onOpen={() => openLink(previewed.item.link)}
          onClose={() => setPreviewed(null)}
          fullArticle={look.fullArticle}
        />
      ) : null}
    </>
  );
}
