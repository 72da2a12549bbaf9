import { createContext, useContext, useEffect, useState, useSyncExternalStore, type RefObject } from "react";

/** How far outside the scrolling area a cell still counts as near: one
 *  area's height above and below, so lists are there before they scroll in. */
const NEAR_MARGIN = "100% 0px";

/** Which of the grid's cells are on screen or close to it, by tile id. */
export class NearCells {
  readonly #near = new Set<string>();
  readonly #listeners = new Set<() => void>();
  /** Without IntersectionObserver every cell counts as near. */
  readonly #everywhere: boolean;

  constructor(everywhere: boolean) {
    this.#everywhere = everywhere;
  }

  isNear(id: string): boolean {
    return this.#everywhere || this.#near.has(id);
  }

  update(changes: Iterable<[string, boolean]>): void {
    let changed = false;
    for (const [id, near] of changes) {
      if (near === this.#near.has(id)) continue;
      if (near) this.#near.add(id);
      else this.#near.delete(id);
      changed = true;
    }
    if (changed) this.#listeners.forEach((notify) => notify());
  }

  subscribe = (listener: () => void): (() => void) => {
    this.#listeners.add(listener);
    return () => this.#listeners.delete(listener);
  };
}

/** The scrolling box around an element: the root its nearness is measured in. */
export function scrollingBox(element: HTMLElement): HTMLElement | null {
  for (let node = element.parentElement; node; node = node.parentElement) {
    const { overflowY } = getComputedStyle(node);
    if (overflowY === "auto" || overflowY === "scroll") return node;
  }
  return null;
}

/**
 * Follows the cells (elements with `data-tile-id`) inside `container` with
 * one IntersectionObserver while `cellsVersion` names the same set of cell
 * elements; a new version observes the new ones.
 */
export function useNearCells(container: RefObject<HTMLElement | null>, cellsVersion: string): NearCells {
  const [cells] = useState(() => new NearCells(typeof IntersectionObserver === "undefined"));
  useEffect(() => {
    const element = container.current;
    if (!element || typeof IntersectionObserver === "undefined") return;
    const observer = new IntersectionObserver(
      (entries) =>
        cells.update(
          entries.map((entry) => [(entry.target as HTMLElement).dataset.tileId ?? "", entry.isIntersecting]),
        ),
      { root: scrollingBox(element), rootMargin: NEAR_MARGIN },
    );
    element.querySelectorAll<HTMLElement>("[data-tile-id]").forEach((cell) => observer.observe(cell));
    return () => observer.disconnect();
  }, [container, cells, cellsVersion]);
  return cells;
}

/** The grid cell a tile is drawn in. */
export const GridCellContext = createContext<{ cells: NearCells; id: string } | null>(null);

const alwaysNear = () => true;
const noSubscription = () => () => {};

/** Whether the tile is on screen or close to it; always true outside a grid. */
export function useNearViewport(): boolean {
  const cell = useContext(GridCellContext);
  return useSyncExternalStore(
    cell ? cell.cells.subscribe : noSubscription,
    cell ? () => cell.cells.isNear(cell.id) : alwaysNear,
  );
}
