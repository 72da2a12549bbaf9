import { useQuery, useQueryClient, type QueryKey } from "@tanstack/react-query";
import { useCallback, useEffect, useRef } from "react";
import { failureText } from "../model/failureText";
import type { TileFetchStatus } from "../model/tileFetch";

/** What one tile fetches and how it words a failure. */
export interface TileSource<T> {
  /** Where the store keeps the answers: the host command and its arguments. */
  key: QueryKey;
  /** Calls the host; an answer that is not a list counts as no records. */
  fetch: () => Promise<T[] | null>;
  periodMs: number;
  /** The tile's own text for a failure. */
  errorText: (failure: unknown) => string;
  /** Logged with each failure the tile receives. */
  logLabel: string;
  /** False: nothing is fetched on creation or on the timer. */
  enabled?: boolean;
}

export interface TileData<T> extends TileFetchStatus {
  records: T[];
  /** Fetches again; an answer still awaited for the same key is dropped. */
  refresh: () => void;
}

const NO_RECORDS: never[] = [];

// Each failure is logged once by every tile it reaches. One that lands after
// the tile is gone, or under a key the tile no longer shows, is not.
function useFailureLog(key: QueryKey, count: number, failure: unknown, label: string) {
  const keyText = JSON.stringify(key);
  const seen = useRef({ keyText, count });
  useEffect(() => {
    const last = seen.current;
    seen.current = { keyText, count };
    if (last.keyText === keyText && count > last.count) console.error(label, failure);
  }, [keyText, count, failure, label]);
}

/**
 * One tile's records from the page's store: fetched when the tile is
 * created (an answer still awaited for the same key serves it), every
 * `periodMs` while it is shown, and on `refresh()`. The store keeps the last
 * good records when a fetch fails; the status says which view the tile shows.
 */
export function useTileData<T>({
  key,
  fetch,
  periodMs,
  errorText,
  logLabel,
  enabled = true,
}: TileSource<T>): TileData<T> {
  const query = useQuery({
    queryKey: key,
    queryFn: async (): Promise<T[]> => {
      const answer = await fetch();
      return Array.isArray(answer) ? answer : [];
    },
    enabled,
  });
  const { data, error, isError, isFetching, dataUpdatedAt, errorUpdateCount, refetch } = query;
  useFailureLog(key, errorUpdateCount, error, logLabel);
  const refresh = useCallback(() => void refetch(), [refetch]);

  // The tile's own timer rather than the store's refetchInterval, which
  // starts its period again at every change of the query (each answer, each
  // refresh): the period here runs from the tile's creation, whatever else
  // fetched meanwhile.
  useEffect(() => {
    if (!enabled) return;
    const timer = window.setInterval(refresh, periodMs);
    return () => window.clearInterval(timer);
  }, [enabled, refresh, periodMs]);

  return {
    records: data ?? NO_RECORDS,
    loading: isFetching,
    error: isError && !isFetching ? errorText(error) : "",
    fetchedAt: data === undefined ? null : dataUpdatedAt,
    failure: isError ? failureText(error) : "",
    refresh,
  };
}

/** Drops the store's records under `key`, so the next tile that shows them
 *  starts from nothing, as a new tile does. */
export function useForgetTileData(): (key: QueryKey) => void {
  const store = useQueryClient();
  return useCallback((key: QueryKey) => store.removeQueries({ queryKey: key, exact: true }), [store]);
}
