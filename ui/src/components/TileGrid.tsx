import { createElement, useCallback, useEffect, useMemo, type KeyboardEvent } from "react";
import {
  Responsive,
  useContainerWidth,
  verticalCompactor,
  type Layout,
  type ResizeHandleAxis,
} from "react-grid-layout";
import { transformStrategy } from "react-grid-layout/core";
import type { QueryKey } from "@tanstack/react-query";
import type { AppData, Tile } from "../model/appData";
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
import { GridCellContext, useNearCells } from "../hooks/nearViewport";
import { useNarrowWindow } from "../hooks/useNarrowWindow";
import { useForgetTileData } from "../hooks/useTileData";
import { useTileMoveKeys } from "../hooks/useTileMoveKeys";
import { useTileStartOrder } from "../hooks/useTileStartOrder";
import { shownTiles, useTileKinds, type ShownTile } from "../tiles/registry";
import ErrorBoundary from "./ErrorBoundary";
import { TileCellContext } from "./tileCellContext";

export interface TileGridProps extends AppData {
  onUpdateTiles: (tiles: Tile[]) => void;
  /** Opens the settings dialog for a tile (its header's settings button). */
  onOpenSettings?: (tileId: string) => void;
  /** Told the breakpoint in use once the grid is measured and at every
   *  change; null when the grid goes away. */
  onBreakpoint?: (breakpoint: BreakpointName | null) => void;
}

const SPACING = [MARGIN, MARGIN] as const;
const RESIZE_HANDLES: readonly ResizeHandleAxis[] = ["se"];

/** The settings button of the tile `tileId` as it is shown now. A tile that
 *  changes view (loading, error, list) builds its header anew. */
export function tileSettingsButton(tileId: string): HTMLElement | null {
  const cells = document.querySelectorAll<HTMLElement>(".grid-item[data-tile-id]");
  const cell = Array.from(cells).find((element) => element.dataset.tileId === tileId);
  return cell?.querySelector<HTMLElement>(".btn-tile-settings") ?? null;
}

interface GridCellsProps {
  shown: readonly ShownTile[];
  data: AppData;
  onCellKey: (tileId: string, event: KeyboardEvent<HTMLDivElement>) => void;
  onOpenSettings?: (tileId: string) => void;
  nearCells: ReturnType<typeof useNearCells>;
}

// Built again only when what they show or how they answer keys changes, so
// the tiles are not rendered again with every render of the grid. A tile's
// "Try Again" starts it from a fresh fetch, not from the stored answer it
// broke on.
function useGridCells({ shown, data, onCellKey, onOpenSettings, nearCells }: GridCellsProps) {
  const forgetTileData = useForgetTileData();
  return useMemo(
    () =>
      shown.map(({ tile, kind, record, shown: props }) => {
        const keys: QueryKey[] = kind.sourceKeys(props);
        const cell = {
          openSettings: onOpenSettings ? () => onOpenSettings(tile.id) : null,
          owner: kind.owner(record, data),
        };
        return (
          <div key={tile.id} className="grid-item" data-tile-id={tile.id} onKeyDown={(event) => onCellKey(tile.id, event)}>
            <GridCellContext value={{ cells: nearCells, id: tile.id }}>
              <TileCellContext value={cell}>
                <ErrorBoundary onReset={() => keys.forEach((key) => forgetTileData(key))}>
                  {createElement(kind.View, props)}
                </ErrorBoundary>
              </TileCellContext>
            </GridCellContext>
          </div>
        );
      }),
    [shown, data, onCellKey, forgetTileData, onOpenSettings, nearCells],
  );
}

/**
 * The responsive grid of tiles, each drawn by its kind. Positions reach the
 * tile records only when a drag or resize ends; everything the grid does by
 * itself (packing, floating up, clamping to fewer columns) stays on screen
 * and is not stored.
 */
export default function TileGrid({ tiles, feeds, watches, onUpdateTiles, onOpenSettings, onBreakpoint }: TileGridProps) {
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
  const dragConfig = useMemo(() => ({ enabled: !narrow, handle: ".tile-header", threshold: 0 }), [narrow]);
  const resizeConfig = useMemo(() => ({ enabled: !narrow, handles: RESIZE_HANDLES }), [narrow]);
  const writeBack = useCallback((layout: Layout) => onUpdateTiles(writeBackLayout(tiles, layout)), [tiles, onUpdateTiles]);

  const kinds = useTileKinds();
  const data = useMemo(() => ({ tiles, feeds, watches }), [tiles, feeds, watches]);
  const shown = useMemo(() => shownTiles(kinds, data), [kinds, data]);
  const shownIds = useMemo(() => new Set(shown.map(({ tile }) => tile.id)), [shown]);
  const keysByTile = useMemo(
    () => new Map(shown.map(({ tile, kind, shown: props }) => [tile.id, kind.sourceKeys(props)])),
    [shown],
  );
  useTileStartOrder(containerRef, keysByTile);

  // A new breakpoint or tile count builds the grid afresh from the derived
  // layouts instead of letting it carry old positions over (the tiles keep
  // their data and timers in the store).
  const gridKey = `${breakpoint}-${tiles.length}`;
  const nearCells = useNearCells(containerRef, `${mounted}-${gridKey}-${[...shownIds].join()}`);
  const onCellKey = useTileMoveKeys(!narrow, breakpoint, layouts, shownIds, writeBack);
  const cells = useGridCells({ shown, data, onCellKey, onOpenSettings, nearCells });

  return (
    <div className="tile-grid" ref={containerRef}>
      {mounted && (
        <Responsive
          key={gridKey}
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
