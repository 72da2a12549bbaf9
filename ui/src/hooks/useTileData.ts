import { useQueryClient, type QueryKey } from "@tanstack/react-query";
import { useCallback, useMemo } from "react";
import type { TileFetchStatus } from "../model/tileFetch";
import { useTileSources, type TileSource } from "./useTileSources";

export interface TileData<T> extends TileFetchStatus {
  records: T[];
  /** Fetches again; an answer still awaited for the same key is dropped. */
  refresh: () => void;
}

/**
 * One tile's records from one source (`useTileSources`), refreshed every
 * `periodMs`. The store keeps the last good records when a fetch fails; the
 * status says which view the tile shows.
 */
export function useTileData<T>(source: TileSource<T>, periodMs: number, enabled = true): TileData<T> {
  const sources = useMemo(() => [source], [source]);
  const { sources: states, refresh } = useTileSources(sources, periodMs, enabled);
  const { key: _key, ...state } = states[0];
  return { ...state, refresh };
}

/** Drops the store's records under `key`, so the next tile that shows them
 *  starts from nothing, as a new tile does. */
export function useForgetTileData(): (key: QueryKey) => void {
  const store = useQueryClient();
  return useCallback((key: QueryKey) => store.removeQueries({ queryKey: key, exact: true }), [store]);
}
