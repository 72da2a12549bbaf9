import { useCallback, useEffect, useMemo, type KeyboardEvent, type ReactElement } from "react";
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
  type BreakpointName,
} from "../model/layouts";
import { isTileKey, nudgeTile, shownLayout } from "../model/tileKeys";
import { feedItemsKey } from "../hooks/useFeedItems";
import { marketQuotesKey } from "../hooks/useMarketQuotes";
import { useNarrowWindow } from "../hooks/useNarrowWindow";
import { useForgetTileData } from "../hooks/useTileData";
import ErrorBoundary from "./ErrorBoundary";
import FeedTile from "./FeedTile";
import MarketTile from "./MarketTile";
import { TileSettingsContext } from "./tileSettingsContext";

export interface TileGridProps {
  tiles: Tile[];
  feeds: Feed[];
  watches: Watch[];
  onUpdateTiles: (tiles: Tile[]) => void;
  /** Opens the settings dialog for a tile (its header's settings button). */
  onOpenSettings?: (tileId: string) => void;
  /** Told the breakpoint in use once the grid is measured and at every
   *  change; null when the grid goes away. */
  onBreakpoint?: (breakpoint: BreakpointName | null) => void;
}

const SPACING = [MARGIN, MARGIN] as const;
const RESIZE_HANDLES: readonly ResizeHandleAxis[] = ["se"];

/** A tile that has something to show: its content, and where the store
 *  keeps that content's data. */
interface ShownTile {
  tile: Tile;
  content: ReactElement;
  dataKey: QueryKey;
}

/** The settings button of the tile `tileId` as it is shown now. A tile that
 *  changes view (loading, error, list) builds its header anew. */
export function tileSettingsButton(tileId: string): HTMLElement | null {
  const cells = document.querySelectorAll<HTMLElement>(".grid-item[data-tile-id]");
  const cell = Array.from(cells).find((element) => element.dataset.tileId === tileId);
  return cell?.querySelector<HTMLElement>(".btn-tile-settings") ?? null;
}

/** The tiles whose feed or watch still exists, in tile list order. */
function shownTiles(tiles: Tile[], feeds: Feed[], watches: Watch[]): ShownTile[] {
  const feedById = new Map(feeds.map((feed) => [feed.id, feed]));
  const watchById = new Map(watches.map((watch) => [watch.id, watch]));
  const shown: ShownTile[] = [];
  for (const tile of tiles) {
    if (tile.type === "market") {
      const watch = watchById.get(tile.watchId ?? "");
      if (watch) shown.push({ tile, content: <MarketTile watch={watch} />, dataKey: marketQuotesKey(watch) });
    } else {
      const feed = feedById.get(tile.feedId ?? "");
      if (feed) shown.push({ tile, content: <FeedTile tile={tile} feed={feed} />, dataKey: feedItemsKey(feed) });
    }
  }
  return shown;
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
export default function TileGrid({
  tiles,
  feeds,
  watches,
  onUpdateTiles,
  onOpenSettings,
  onBreakpoint,
}: TileGridProps) {
  // Measured before the grid is first built, so it starts at the right
  // breakpoint and its tiles fetch once.
  const { width, containerRef, mounted } = useContainerWidth({ measureBeforeMount: true });
  const narrow = useNarrowWindow();
  const layouts = useMemo(() => deriveLayouts(tiles), [tiles]);
  const breakpoint = breakpointForWidth(width);
  useEffect(() => {
    if (!mounted || !onBreakpoint) return;
    onBreakpoint(breakpoint);
    return () => onBreakpoint(null);
  }, [mounted, breakpoint, onBreakpoint]);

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

  const shown = useMemo(() => shownTiles(tiles, feeds, watches), [tiles, feeds, watches]);

  // Arrow keys on a focused header move the tile, Shift+arrows resize it, by
  // one cell, starting from the layout the grid shows; where a drag is
  // possible the result is written back as a drag's is. A key that changes
  // nothing (a tile at a limit) writes nothing.
  const onCellKey = useCallback(
    (tileId: string, event: KeyboardEvent<HTMLDivElement>) => {
      const onHeader = (event.target as HTMLElement).classList.contains("tile-header");
      if (narrow || !onHeader || !isTileKey(event.key) || event.altKey || event.ctrlKey) return;
      event.preventDefault();
      const columns = COLUMNS[breakpoint];
      const shownIds = new Set(shown.map(({ tile }) => tile.id));
      const current = shownLayout(
        layouts[breakpoint].filter((entry) => shownIds.has(entry.i)),
        columns,
      );
      const next = nudgeTile(current, tileId, event.key, event.shiftKey, columns);
      if (next && !sameBoxes(current, next)) writeBack(next);
    },
    [narrow, breakpoint, shown, layouts, writeBack],
  );

  // Built again only when what they show or how they answer keys changes, so
  // the tiles are not rendered again with every render of the grid. A tile's
  // "Try Again" starts it from a fresh fetch, not from the stored answer it
  // broke on.
  const forgetTileData = useForgetTileData();
  const cells = useMemo(
    () =>
      shown.map(({ tile, content, dataKey }) => (
        <div
          key={tile.id}
          className="grid-item"
          data-tile-id={tile.id}
          onKeyDown={(event) => onCellKey(tile.id, event)}
        >
          <TileSettingsContext.Provider value={onOpenSettings ? () => onOpenSettings(tile.id) : null}>
            <ErrorBoundary onReset={() => forgetTileData(dataKey)}>{content}</ErrorBoundary>
          </TileSettingsContext.Provider>
        </div>
      )),
    [shown, onCellKey, forgetTileData, onOpenSettings],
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
