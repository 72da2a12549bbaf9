import {
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  type KeyboardEvent,
  type ReactElement,
} from "react";
import {
  Responsive,
  useContainerWidth,
  verticalCompactor,
  type Layout,
  type ResizeHandleAxis,
} from "react-grid-layout";
import { transformStrategy } from "react-grid-layout/core";
import type { QueryKey } from "@tanstack/react-query";
import type { Feed, Tile, Watch } from "../model/appData";
import {
  BREAKPOINTS,
  COLUMNS,
  MARGIN,
  ROW_HEIGHT,
  breakpointForWidth,
  deriveLayouts,
  writeBackLayout,
} from "../model/layouts";
import { isTileKey, nudgeTile, shownLayout } from "../model/tileKeys";
import { feedItemsKey } from "../hooks/useFeedItems";
import { marketQuotesKey } from "../hooks/useMarketQuotes";
import { useNarrowWindow } from "../hooks/useNarrowWindow";
import { useForgetTileData } from "../hooks/useTileData";
import ErrorBoundary from "./ErrorBoundary";
import FeedTile from "./FeedTile";
import MarketTile from "./MarketTile";

export interface TileGridProps {
  tiles: Tile[];
  feeds: Feed[];
  watches: Watch[];
  onUpdateTiles: (tiles: Tile[]) => void;
}

const SPACING = [MARGIN, MARGIN] as const;
const RESIZE_HANDLES: readonly ResizeHandleAxis[] = ["se"];

/** What a tile shows and where the store keeps its data, or null when its
 *  feed or watch no longer exists. */
function tileContent(
  tile: Tile,
  feeds: Map<string, Feed>,
  watches: Map<string, Watch>,
): { element: ReactElement; dataKey: QueryKey } | null {
  if (tile.type === "market") {
    const watch = watches.get(tile.watchId ?? "");
    return watch ? { element: <MarketTile watch={watch} />, dataKey: marketQuotesKey(watch) } : null;
  }
  const feed = feeds.get(tile.feedId ?? "");
  return feed ? { element: <FeedTile tile={tile} feed={feed} />, dataKey: feedItemsKey(feed) } : null;
}

type CellKeyHandler = (tileId: string, event: KeyboardEvent<HTMLDivElement>) => void;

/** One cell per tile that has something to show, in tile list order. A
 *  tile's "Try Again" starts it from a fresh fetch, not from the stored
 *  answer it broke on. */
function cellsFor(
  tiles: Tile[],
  feeds: Feed[],
  watches: Watch[],
  onCellKey: CellKeyHandler,
  forgetTileData: (key: QueryKey) => void,
): ReactElement[] {
  const feedById = new Map(feeds.map((feed) => [feed.id, feed]));
  const watchById = new Map(watches.map((watch) => [watch.id, watch]));
  const cells: ReactElement[] = [];
  for (const tile of tiles) {
    const content = tileContent(tile, feedById, watchById);
    if (content) {
      cells.push(
        <div key={tile.id} className="grid-item" onKeyDown={(event) => onCellKey(tile.id, event)}>
          <ErrorBoundary onReset={() => forgetTileData(content.dataKey)}>{content.element}</ErrorBoundary>
        </div>,
      );
    }
  }
  return cells;
}

function sameBoxes(before: Layout, after: Layout): boolean {
  const key = (layout: Layout) =>
    layout
      .map(({ i, x, y, w, h }) => `${i}:${x},${y},${w},${h}`)
      .sort()
      .join(";");
  return key(before) === key(after);
}

/**
 * The responsive grid of tiles. Positions reach the tile records only when a
 * drag or resize ends; everything the grid does by itself (packing, floating
 * up, clamping to fewer columns) stays on screen and is not stored.
 */
export default function TileGrid({ tiles, feeds, watches, onUpdateTiles }: TileGridProps) {
  // Measured before the grid is first built, so it starts at the right
  // breakpoint and its tiles fetch once.
  const { width, containerRef, mounted } = useContainerWidth({ measureBeforeMount: true });
  const narrow = useNarrowWindow();
  const layouts = useMemo(() => deriveLayouts(tiles), [tiles]);
  const breakpoint = breakpointForWidth(width);

  // No movement threshold: a press and release on a header (a click on the
  // refresh button, say) ends a drag too and stores the positions as shown.
  const dragConfig = useMemo(
    () => ({ enabled: !narrow, handle: ".tile-header", threshold: 0 }),
    [narrow],
  );
  const resizeConfig = useMemo(() => ({ enabled: !narrow, handles: RESIZE_HANDLES }), [narrow]);

  const writeBack = useCallback(
    (layout: Layout) => onUpdateTiles(writeBackLayout(tiles, layout)),
    [tiles, onUpdateTiles],
  );

  // Arrow keys on a focused header move the tile, Shift+arrows resize it, by
  // one cell, starting from the layout the grid shows; where a drag is
  // possible the result is written back as a drag's is. A key that changes
  // nothing (a tile at a limit) writes nothing. The cells reach the newest
  // handler through a ref, so they are not rebuilt for it.
  const keyHandler = useRef<CellKeyHandler>(() => {});
  const forgetTileData = useForgetTileData();
  const cells = useMemo(
    () =>
      cellsFor(
        tiles,
        feeds,
        watches,
        (tileId, event) => keyHandler.current(tileId, event),
        forgetTileData,
      ),
    [tiles, feeds, watches, forgetTileData],
  );
  // Set after each render, before the browser paints, so a key always meets
  // the layout on screen.
  useLayoutEffect(() => {
    keyHandler.current = (tileId, event) => {
      const onHeader = (event.target as HTMLElement).classList.contains("tile-header");
      if (narrow || !onHeader || !isTileKey(event.key) || event.altKey || event.ctrlKey) return;
      event.preventDefault();
      const columns = COLUMNS[breakpoint];
      const shown = new Set(cells.map((cell) => String(cell.key)));
      const current = shownLayout(
        layouts[breakpoint].filter((entry) => shown.has(entry.i)),
        columns,
      );
      const next = nudgeTile(current, tileId, event.key, event.shiftKey, columns);
      if (next && !sameBoxes(current, next)) writeBack(next);
    };
  });

  return (
    <div className="tile-grid" ref={containerRef}>
      {mounted && (
        // A new breakpoint or tile count builds the grid afresh from the
        // derived layouts instead of letting it carry old positions over.
        <Responsive
          key={`${breakpoint}-${tiles.length}`}
          className="layout"
          width={width}
          layouts={layouts}
          breakpoints={BREAKPOINTS}
          cols={COLUMNS}
          rowHeight={ROW_HEIGHT}
          margin={SPACING}
          containerPadding={SPACING}
          compactor={verticalCompactor}
          positionStrategy={transformStrategy}
          dragConfig={dragConfig}
          resizeConfig={resizeConfig}
          onDragStop={writeBack}
          onResizeStop={writeBack}
        >
          {cells}
        </Responsive>
      )}
    </div>
  );
}
