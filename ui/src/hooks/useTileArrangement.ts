import { useCallback, useEffect, useState } from "react";
import type { AppData, Tile } from "../model/appData";
import type { BreakpointName } from "../model/layouts";
import { arrangeTiles, restoreLayouts } from "../model/placement";
import { shownTileIds, useTileKinds } from "../tiles/registry";

/** How long "Undo" is offered after the tiles were arranged. */
export const UNDO_ARRANGE_MS = 10_000;

export interface TileArrangement {
  /** Lays every tile out in rows and saves it, as a drag is saved. */
  arrange: () => void;
  /** Whether "Undo" is on offer. */
  undoOffered: boolean;
  /** Puts the tiles back where they were before arranging, and saves. */
  undo: () => void;
  /** Withdraws the offer. */
  dismiss: () => void;
}

/** "Arrange tiles" and its undo, offered for ten seconds. */
export function useTileArrangement(
  data: AppData,
  updateTiles: (tiles: Tile[]) => void,
  gridBreakpoint: () => BreakpointName,
): TileArrangement {
  const kinds = useTileKinds();
  // The tiles as they were before the last arrangement, while undo is offered.
  const [before, setBefore] = useState<Tile[] | null>(null);

  useEffect(() => {
    if (before === null) return;
    const timer = window.setTimeout(() => setBefore(null), UNDO_ARRANGE_MS);
    return () => window.clearTimeout(timer);
  }, [before]);

  const arrange = useCallback(() => {
    updateTiles(arrangeTiles(data, gridBreakpoint(), shownTileIds(kinds, data)));
    setBefore(data.tiles);
  }, [kinds, data, updateTiles, gridBreakpoint]);

  const undo = useCallback(() => {
    if (before !== null) updateTiles(restoreLayouts(data.tiles, before));
    setBefore(null);
  }, [before, data.tiles, updateTiles]);

  const dismiss = useCallback(() => setBefore(null), []);
  return { arrange, undoOffered: before !== null, undo, dismiss };
}
