import type { QueryKey } from "@tanstack/react-query";
import { useLayoutEffect, type RefObject } from "react";
import { screenOrder, type ScreenOrder, type VisibleBand } from "../model/screenOrder";
import { scrollingBox } from "./nearViewport";
import { useTileScheduler } from "./tileDataStore";

/** The part of the window the grid's scrolling box shows. */
function visibleBand(grid: HTMLElement): VisibleBand {
  const box = scrollingBox(grid)?.getBoundingClientRect();
  return { top: Math.max(box?.top ?? 0, 0), bottom: Math.min(box?.bottom ?? Infinity, window.innerHeight) };
}

/** The store entries of the cells (elements with `data-tile-id`) in
 *  `grid`: those of visible cells and the others, each in reading order. */
function entriesOnScreen(
  grid: HTMLElement,
  keysByTile: ReadonlyMap<string, QueryKey[]>,
): ScreenOrder<QueryKey> {
  const boxes = Array.from(grid.querySelectorAll<HTMLElement>("[data-tile-id]"), (cell) => {
    const { top, left, bottom } = cell.getBoundingClientRect();
    return { id: cell.dataset.tileId ?? "", top, left, bottom };
  });
  const { visible, hidden } = screenOrder(boxes, visibleBand(grid));
  const keys = (ids: string[]) => ids.flatMap((id) => keysByTile.get(id) ?? []);
  return { visible: keys(visible), hidden: keys(hidden) };
}

/**
 * Tells the store's scheduler where the grid's tiles are, so tiles built in
 * one go (start-up, an import) make their first fetches visible tiles first,
 * in reading order, the others once those have answered, and "Refresh all"
 * goes in the same order.
 */
export function useTileStartOrder(grid: RefObject<HTMLElement | null>, keysByTile: ReadonlyMap<string, QueryKey[]>) {
  const scheduler = useTileScheduler();
  // In the same commit as the tiles' requests for their first fetches, which
  // the scheduler starts only once the commit is over.
  useLayoutEffect(() => {
    scheduler.setScreenOrder(() =>
      grid.current ? entriesOnScreen(grid.current, keysByTile) : { visible: [], hidden: [] },
    );
    return () => scheduler.setScreenOrder(null);
  });
}
