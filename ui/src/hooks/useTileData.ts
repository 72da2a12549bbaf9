import { useQuery, useQueryClient, type QueryKey } from "@tanstack/react-query";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef } from "react";
import { useTileScheduler } from "./tileDataStore";
import type { EntryFetch } from "./tileScheduler";
import { failureText } from "../model/failureText";
import type { TileFetchStatus } from "../model/tileFetch";

/** What one tile fetches and how it words a failure. */
export interface TileSource<T> {
  /** Where the store keeps the answers: the host command and its arguments.
   *  Keep it the same object while it names the same fetch. */
  key: QueryKey;
  /** Calls the host; an answer that is not a list counts as no records.
   *  Keep it the same function while `key` stays. */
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
 * One tile's records from the page's store. The store's scheduler fetches
 * them when they are new, on the tile's timer (offset, with back-off after
 * a failure) and on `refresh()`; a tile built again finds them there. The
 * store keeps the last good records when a fetch fails; the status says
 * which view the tile shows.
 */
export function useTileData<T>({
  key,
  fetch,
  periodMs,
  errorText,
  logLabel,
  enabled = true,
}: TileSource<T>): TileData<T> {
  const scheduler = useTileScheduler();
  const records = useCallback(async (): Promise<T[]> => {
    const answer = await fetch();
    return Array.isArray(answer) ? answer : [];
  }, [fetch]);
  // The scheduler starts every fetch; the query only follows the entry.
  const { data, error, isError, isFetching, isPending, dataUpdatedAt, errorUpdateCount } = useQuery<T[]>({
    queryKey: key,
    queryFn: records,
  });
  useFailureLog(key, errorUpdateCount, error, logLabel);

  const entries = useMemo(() => [{ key, fetch: records }], [key, records]);
  useTileSchedule(entries, periodMs, enabled);
  const refresh = useCallback(() => scheduler.refresh([key]), [scheduler, key]);

  return {
    records: data ?? NO_RECORDS,
    // Not fetched yet also counts: a new tile may wait for the tiles above
    // it to start first.
    loading: isFetching || (enabled && isPending),
    error: isError && !isFetching ? errorText(error) : "",
    fetchedAt: data === undefined ? null : dataUpdatedAt,
    failure: isError ? failureText(error) : "",
    refresh,
  };
}

/**
 * Hands a tile's store entries to the store's scheduler while the tile is
 * shown (and `enabled`): fetched when new, then on one timer every
 * `periodMs`. Keep `entries` the same array while it names the same fetches.
 */
export function useTileSchedule(entries: readonly EntryFetch[], periodMs: number, enabled = true): void {
  const scheduler = useTileScheduler();
  // In the commit that shows the tile, so its first fetch goes out before the
  // browser draws hundreds of new tiles, not after.
  useLayoutEffect(() => {
    if (!enabled) return;
    return scheduler.watch({ entries, periodMs });
  }, [scheduler, entries, periodMs, enabled]);
}

/** Drops the store's records under `key`, so the next tile that shows them
 *  starts from nothing, as a new tile does. */
export function useForgetTileData(): (key: QueryKey) => void {
  const store = useQueryClient();
  return useCallback((key: QueryKey) => store.removeQueries({ queryKey: key, exact: true }), [store]);
}
