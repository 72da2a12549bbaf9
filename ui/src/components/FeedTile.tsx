import { useMemo, type CSSProperties, type KeyboardEvent } from "react";
import type { Feed, Tile, TileStyle } from "../model/appData";
import { entryTest, firstPassing, readTileFilters } from "../model/entryFilters";
import { descriptionExcerpt, feedDateText, type FeedItem } from "../model/feedItems";
import { readTileLayout } from "../model/layouts";
import { useFeedItems } from "../hooks/useFeedItems";
import { useOpenLink } from "../hooks/useOpenLink";
import { useFeedReadState } from "../hooks/useReadState";
import { FreshnessLine } from "./Freshness";
import ReadControls from "./ReadControls";
import TileFrame from "./TileFrame";
import { TileError, TileLoading } from "./TileStatusViews";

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

  if (loading && items.length === 0) {
    return <TileLoading kindClass="tavrin-tile" title={feed.title} text="Loading..." />;
  }

  if (error) {
    return (
      <TileError
        kindClass="tavrin-tile"
        title={feed.title}
        error={error}
        fetchedAt={fetchedAt}
        failure={failure}
        onRefresh={refresh}
      />
    );
  }

  const mode = typeof tile.displayMode === "string" ? tile.displayMode : "";
  return (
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
              read={reads.isRead(item)}
              onOpen={() => {
                reads.markRead(item);
                openLink(item.link);
              }}
            />
          ))}
        </ul>
      )}
    </TileFrame>
  );
}

interface FeedEntryProps {
  item: FeedItem;
  mode: string;
  /** The feed's title, above the entry's, where a tile shows several feeds. */
  source?: string;
  /** The page's own read mark (the host always answers unread). */
  read: boolean;
  /** Marks the entry read and opens its link. */
  onOpen: () => void;
}

// The entry's text is a link for the keyboard and for screen readers; the
// whole row still opens on a click. Enter and Space open it as a click does.
export function FeedEntry({ item, mode, source, read, onOpen }: FeedEntryProps) {
  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    onOpen();
  }
  return (
    <li className={read || item.read ? "item read" : "item unread"} onClick={onOpen}>
      {mode === "image-focus" && item.thumbnail ? (
        <img className="item-thumbnail" src={item.thumbnail} alt={item.title} />
      ) : null}
      <div className="item-content" role="link" tabIndex={0} title={item.link} onKeyDown={onKeyDown}>
        {source === undefined ? null : <span className="item-source">{source}</span>}
        <h4 className="item-title">{item.title}</h4>
        {mode === "detailed" && item.description ? (
          <p className="item-description">{descriptionExcerpt(item.description)}</p>
        ) : null}
        <span className="item-date">{feedDateText(item)}</span>
      </div>
    </li>
  );
}
