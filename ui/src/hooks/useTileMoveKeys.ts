import { useCallback, type KeyboardEvent } from "react";
import type { Layout } from "react-grid-layout";
import { COLUMNS, type BreakpointName, type ResponsiveLayouts } from "../model/layouts";
import { isTileKey, nudgeTile, shownLayout } from "../model/tileKeys";

function sameBoxes(before: Layout, after: Layout): boolean {
  const key = (layout: Layout) =>
    layout
      .map(({ i, x, y, w, h }) => `${i}:${x},${y},${w},${h}`)
      .sort()
      .join(";");
  return key(before) === key(after);
}

/**
 * Arrow keys on a focused tile header move the tile, Shift+arrows resize it,
 * by one cell, starting from the layout the grid shows; where a drag is
 * possible (`enabled`) the result is written back as a drag's is. A key that
 * changes nothing (a tile at a limit) writes nothing.
 */
export function useTileMoveKeys(
  enabled: boolean,
  breakpoint: BreakpointName,
  layouts: ResponsiveLayouts,
  shownIds: ReadonlySet<string>,
  writeBack: (layout: Layout) => void,
): (tileId: string, event: KeyboardEvent<HTMLDivElement>) => void {
  return useCallback(
    (tileId, event) => {
      const onHeader = (event.target as HTMLElement).classList.contains("tile-header");
      if (!enabled || !onHeader || !isTileKey(event.key) || event.altKey || event.ctrlKey) return;
      event.preventDefault();
      const columns = COLUMNS[breakpoint];
      const current = shownLayout(
        layouts[breakpoint].filter((entry) => shownIds.has(entry.i)),
        columns,
      );
      const next = nudgeTile(current, tileId, event.key, event.shiftKey, columns);
      if (next && !sameBoxes(current, next)) writeBack(next);
    },
    [enabled, breakpoint, layouts, shownIds, writeBack],
  );
}
