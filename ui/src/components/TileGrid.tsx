import { useCallback, useMemo, type ReactElement } from "react";
import {
  Responsive,
  useContainerWidth,
  verticalCompactor,
  type Layout,
  type ResizeHandleAxis,
} from "react-grid-layout";
import { transformStrategy } from "react-grid-layout/core";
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
import { useNarrowWindow } from "../hooks/useNarrowWindow";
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

/** What a tile shows, or nothing when its feed or watch no longer exists. */
function tileContent(tile: Tile, feeds: Map<string, Feed>, watches: Map<string, Watch>) {
  if (tile.type === "market") {
    const watch = watches.get(tile.watchId ?? "");
    return watch ? <MarketTile watch={watch} /> : null;
  }
  const feed = feeds.get(tile.feedId ?? "");
  return feed ? <FeedTile tile={tile} feed={feed} /> : null;
}

/** One cell per tile that has something to show, in tile list order. */
function cellsFor(tiles: Tile[], feeds: Feed[], watches: Watch[]): ReactElement[] {
  const feedById = new Map(feeds.map((feed) => [feed.id, feed]));
  const watchById = new Map(watches.map((watch) => [watch.id, watch]));
  const cells: ReactElement[] = [];
  for (const tile of tiles) {
    const content = tileContent(tile, feedById, watchById);
    if (content) {
      cells.push(
        <div key={tile.id} className="grid-item">
          <ErrorBoundary>{content}</ErrorBoundary>
        </div>,
      );
    }
  }
  return cells;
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
  const cells = useMemo(() => cellsFor(tiles, feeds, watches), [tiles, feeds, watches]);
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
