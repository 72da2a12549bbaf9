import { useMemo, useState, type CSSProperties, type KeyboardEvent, type MouseEvent } from "react";
import type { Feed, Tile, TileStyle } from "../model/appData";
import { entryTest, firstPassing, readTileFilters } from "../model/entryFilters";
import { entryView, feedDateText, type FeedItem } from "../model/feedItems";
import { shownName } from "../model/htmlText";
import { readTileLayout } from "../model/layouts";
import { useFeedItems } from "../hooks/useFeedItems";
import { useOpenLink } from "../hooks/useOpenLink";
import { useFeedReadState } from "../hooks/useReadState";
import EntryPreview from "./EntryPreview";
import { FreshnessLine } from "./Freshness";
import ReadControls from "./ReadControls";
import TileFrame from "./TileFrame";
import { errorView, loadingView } from "./TileStatusViews";

export interface FeedTileProps {
  tile: Tile;
  feed: Feed;
}

/** A one-row tile has room for a few entries only. */
export function visibleCount(tile: Tile): number {
  return readTileLayout(tile.layout).h === 1 ? 3 : 10;
}

/** Shown where the tile's filters let no entry through. */
export const ALL_FILTERED_TEXT = "No entries match this tile's filters";

export function colourOverrides(style: TileStyle | undefined): CSSProperties {
  const colour = (value: unknown) => (typeof value === "string" && value !== "" ? value : undefined);
  return {
    backgroundColor: colour(style?.backgroundColor),
    color: colour(style?.textColor),
    borderColor: colour(style?.borderColor),
  };
}

/** The entries of one feed, refreshed on its timer and on the header button. */
export default function FeedTile({ tile, feed }: FeedTileProps) {
  const { items, loading, error, refresh, fetchedAt, failure } = useFeedItems(feed);
  const count = visibleCount(tile);
  const test = useMemo(() => entryTest(readTileFilters(tile.filters)), [tile.filters]);
  const listed = useMemo(
    () => (test ? firstPassing(items, test, count) : items.slice(0, count)),
    [items, test, count],
  );
  const reads = useFeedReadState(feed.id, listed);
  const openLink = useOpenLink();
  // The entry shown in the preview dialog; the record itself, so a refresh
  // that brings new ids leaves the open preview as it is.
  const [previewed, setPreviewed] = useState<FeedItem | null>(null);

  const mode = typeof tile.displayMode === "string" ? tile.displayMode : "";
  const view = loading && items.length === 0 ? (
    loadingView({ kindClass: "tavrin-tile", title: feed.title, text: "Loading..." })
  ) : error ? (
    errorView({ kindClass: "tavrin-tile", title: feed.title, error, fetchedAt, failure, onRefresh: refresh })
  ) : (
    <TileFrame
      className={mode ? `tavrin-tile ${mode}` : "tavrin-tile"}
      style={colourOverrides(tile.style)}
      title={feed.title}
      refresh={{ onRefresh: refresh, busy: loading }}
      headerExtra={<ReadControls unread={reads.unread} onMarkAllRead={reads.markAllRead} />}
      footer={<FreshnessLine fetchedAt={fetchedAt} />}
    >
      {items.length === 0 ? (
        <p>No items</p>
      ) : listed.length === 0 ? (
        <p>{ALL_FILTERED_TEXT}</p>
      ) : (
        <ul className="item-list">
          {listed.map((item) => (
            <FeedEntry
              key={item.id}
              item={item}
              mode={mode}
              feedUrl={feed.url}
              read={reads.isRead(item)}
              onOpen={() => {
                reads.markRead(item);
                openLink(item.link);
              }}
              onPreview={() => {
                reads.markRead(item);
                setPreviewed(item);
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
          item={previewed}
          feed={feed}
          onOpen={() => openLink(previewed.link)}
          onClose={() => setPreviewed(null)}
        />
      ) : null}
    </>
  );
}

interface FeedEntryProps {
  item: FeedItem;
  mode: string;
  /** The feed's address, for relative picture addresses in the content. */
  feedUrl: string;
  /** The feed's title, above the entry's, where a tile shows several feeds. */
  source?: string;
  /** The page's own read mark (the host always answers unread). */
  read: boolean;
  /** Marks the entry read and opens its link. */
  onOpen: () => void;
  /** Marks the entry read and shows it in the preview dialog. */
  onPreview: () => void;
}

// The entry's text is a link for the keyboard and for screen readers; the
// whole row still opens on a click. Enter and Space open it as a click does;
// P previews it, as its preview button does (shown on hover and focus).
export function FeedEntry({ item, mode, feedUrl, source, read, onOpen, onPreview }: FeedEntryProps) {
  const view = useMemo(() => entryView(item, mode, feedUrl), [item, mode, feedUrl]);
  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onOpen();
    } else if (event.key === "p" || event.key === "P") {
      event.preventDefault();
      onPreview();
    }
  }
  function onPreviewClick(event: MouseEvent) {
    // The row behind the button opens the entry on a click.
    event.stopPropagation();
    onPreview();
  }
  return (
    <li className={read || item.read ? "item read" : "item unread"} onClick={onOpen}>
      {view.picture ? (
        // The feed's own thumbnail loads at once, as it always has; a picture
        // taken from the content loads once the entry comes into view.
        <img
          className="item-thumbnail"
          src={view.picture}
          alt={view.title}
          loading={view.picture === item.thumbnail ? undefined : "lazy"}
        />
      ) : null}
      <div
        className="item-content"
        role="link"
        tabIndex={0}
        title={shownName(item.link)}
        aria-keyshortcuts="P"
        onKeyDown={onKeyDown}
      >
        {source === undefined ? null : (
          <span className="item-source">
            <bdi>{shownName(source)}</bdi>
          </span>
        )}
        <h4 className="item-title">
          <bdi>{view.title}</bdi>
        </h4>
        {view.excerpt ? (
          <p className="item-description">
            <bdi>{view.excerpt}</bdi>
          </p>
        ) : null}
        <span className="item-date">{feedDateText(item)}</span>
      </div>
      <button
        type="button"
        className="btn-preview"
        aria-label="Preview"
        title="Preview"
        onClick={onPreviewClick}
      >
        <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true" focusable="false">
          <path d="M12 5C6.5 5 2.7 9.3 1.5 12c1.2 2.7 5 7 10.5 7s9.3-4.3 10.5-7C21.3 9.3 17.5 5 12 5zm0 11.5a4.5 4.5 0 1 1 0-9 4.5 4.5 0 0 1 0 9zm0-2.5a2 2 0 1 0 0-4 2 2 0 0 0 0 4z" />
        </svg>
      </button>
    </li>
  );
}
