import { useQueries, useQueryClient, type QueryKey, type UseQueryOptions, type UseQueryResult } from "@tanstack/react-query";
import { useCallback, useEffect, useLayoutEffect, useMemo, useRef } from "react";
import { failureText } from "../model/failureText";
import type { TileFetchStatus } from "../model/tileFetch";
import { useTileScheduler } from "./tileDataStore";
import type { EntryFetch } from "./tileScheduler";

/** One source of a tile's records: where the store keeps them, how they are
 *  fetched, and how a failure is worded. Several tiles naming the same key
 *  share one entry in the store and one fetch. */
export interface TileSource<T> {
  /** Where the store keeps the answers (`model/storeKeys`). Keep it the
   *  same object while it names the same fetch. */
  key: QueryKey;
  /** Calls the host; an answer that is not a list counts as no records.
   *  Absent: the records reach the store some other way (a source fed by
   *  another's answer, or only by what was stored), and the scheduler never
   *  fetches it. Keep it the same function while `key` stays. */
  fetch?: () => Promise<T[] | null>;
  /** Records kept from an earlier run, shown while the store holds no
   *  answer yet, with the time they were fetched. */
  stored?: () => Promise<{ records: T[]; fetchedAt: number } | null>;
  /** The tile's own text for a failure. */
  errorText: (failure: unknown) => string;
  /** Logged with each failure the tile receives. */
  logLabel: string;
}

/** One source as the store holds it. */
export interface SourceState<T> extends TileFetchStatus {
  key: QueryKey;
  /** The last good records; empty before the first answer. */
  records: T[];
}

export interface TileSources<T> {
  /** One per source, in the order given. */
  sources: readonly SourceState<T>[];
  /** Fetches every source again; an answer still awaited for the same key is dropped. */
  refresh: () => void;
}

const NO_RECORDS: never[] = [];

/** A source's state with what the failure log needs. */
interface SourceQuery<T> extends SourceState<T> {
  failureCount: number;
  failureValue: unknown;
  logLabel: string;
}

function sourceQuery<T>(source: TileSource<T>, query: UseQueryResult<T[]>, enabled: boolean): SourceQuery<T> {
  const failed = query.isError && !query.isFetching;
  return {
    key: source.key,
    records: query.data ?? NO_RECORDS,
    // Not fetched yet counts too: a new tile may wait for the tiles above it.
    loading: query.isFetching || (enabled && source.fetch !== undefined && query.isPending),
    error: failed ? source.errorText(query.error) : "",
    fetchedAt: query.data === undefined ? null : query.dataUpdatedAt,
    failure: query.isError ? failureText(query.error) : "",
    failureCount: query.errorUpdateCount,
    failureValue: query.error,
    logLabel: source.logLabel,
  };
}

// Each failure is logged once by every tile it reaches. One that was in the
// store before the tile came, that lands after the tile is gone, or under a
// key the tile no longer shows, is not.
function useFailureLog<T>(states: readonly SourceQuery<T>[]) {
  const seen = useRef(new Map<string, number>());
  useEffect(() => {
    const counts = new Map<string, number>();
    for (const { key, failureCount, failureValue, logLabel } of states) {
      const text = JSON.stringify(key);
      const last = seen.current.get(text);
      counts.set(text, failureCount);
      if (last !== undefined && failureCount > last) console.error(logLabel, failureValue);
    }
    seen.current = counts;
  }, [states]);
}

// Records kept from an earlier run fill a source the store has no answer
// for yet; an answer that comes first wins, and the source is fetched all
// the same.
function useStoredRecords<T>(sources: readonly TileSource<T>[]) {
  const store = useQueryClient();
  const scheduler = useTileScheduler();
  useEffect(() => {
    let current = true;
    for (const { key, stored } of sources) {
      if (!stored || store.getQueryData(key) !== undefined) continue;
      void stored().then((kept) => {
        if (current && kept && Array.isArray(kept.records)) scheduler.showKept(key, kept.records, kept.fetchedAt);
      });
    }
    return () => {
      current = false;
    };
  }, [store, scheduler, sources]);
}

/**
 * A tile's records from the page's store, from one source or several. The
 * store's scheduler fetches them all when the tile is new, on one timer every
 * `periodMs` (offset, with back-off for a failing source) and on `refresh()`;
 * a tile built again finds them there, and a failing source keeps its last
 * good records. Keep `sources` the same array while it names the same
 * fetches. With `enabled` false nothing is fetched on creation or on the
 * timer.
 */
export function useTileSources<T>(sources: readonly TileSource<T>[], periodMs: number, enabled = true): TileSources<T> {
  const scheduler = useTileScheduler();
  const combine = useCallback(
    (results: UseQueryResult<T[]>[]) => results.map((query, index) => sourceQuery(sources[index], query, enabled)),
    [sources, enabled],
  );
  // The scheduler starts every fetch; the queries only follow the entries.
  // The combined list stays the same array while no answer changes.
  const states = useQueries({ queries: sources.map(({ key }): UseQueryOptions<T[]> => ({ queryKey: key })), combine });
  useFailureLog(states);
  useStoredRecords(sources);

  const fetched = useMemo(
    () => sources.flatMap(({ key, fetch }): EntryFetch[] => (fetch ? [{ key, fetch: () => records(fetch) }] : [])),
    [sources],
  );
  // In the commit that shows the tile, so its first fetch goes out before the
  // browser draws hundreds of new tiles, not after.
  useLayoutEffect(() => {
    if (!enabled || fetched.length === 0) return;
    return scheduler.watch({ entries: fetched, periodMs });
  }, [scheduler, fetched, periodMs, enabled]);

  const refresh = useCallback(() => scheduler.refresh(fetched.map(({ key }) => key)), [scheduler, fetched]);
  return { sources: states, refresh };
}

async function records<T>(fetch: () => Promise<T[] | null>): Promise<T[]> {
  const answer = await fetch();
  return Array.isArray(answer) ? answer : [];
}

/** A source's answer as the store holds it, for readers that show no tile. */
export interface SourceAnswer<T> {
  key: QueryKey;
  /** Undefined before the first answer. */
  records: T[] | undefined;
  /** Goes up by one with every answer. */
  answers: number;
}

/** The answers the store holds for `sources`, followed as they come; this
 *  fetches nothing and asks the scheduler for nothing. */
export function useSourceAnswers<T>(sources: readonly TileSource<T>[]): readonly SourceAnswer<T>[] {
  const store = useQueryClient();
  const combine = useCallback(
    (results: UseQueryResult<T[]>[]) => results.map((query) => query.data),
    [],
  );
  const records = useQueries({ queries: sources.map(({ key }): UseQueryOptions<T[]> => ({ queryKey: key })), combine });
  // The store counts every answer, also one equal to the last in the same
  // millisecond; each one brings new records, and so a new list here.
  return useMemo(
    () =>
      sources.map(({ key }, index) => ({
        key,
        records: records[index],
        answers: store.getQueryState(key)?.dataUpdateCount ?? 0,
      })),
    [store, sources, records],
  );
}
