import { useCallback, useMemo } from "react";
import type { AppData, Feed, Tile, Watch } from "../model/appData";
import type { BreakpointName } from "../model/layouts";
import { placeNewTiles } from "../model/placement";
import { withSettingsSaved, type SettingsChanges } from "../model/tileSettings";
import { combineFeeds, splitCombinedTile, tilesWithoutFeed } from "../tiles/tileListChanges";
import { newFeedTile } from "../tiles/feed/record";
import { newMarketTile, tilesWithoutWatch } from "../tiles/market/record";
import { hasSavedTile, newSavedTile } from "../tiles/saved/record";
import { freeTileId } from "../tiles/combined/record";
import { applyImport, type ImportPlan } from "../tiles/opmlImport";
import { shownTileIds, useTileKinds } from "../tiles/registry";
import { useAppDocument, type AppDataNotices } from "./useAppDocument";

export interface AppDataActions {
  addFeed: (feed: Feed) => void;
  /** Adds an imported list's feeds and tiles in one update and so one save. */
  importList: (plan: ImportPlan) => void;
  /** Removes the feed with its tiles, and from every combined tile. */
  removeFeed: (feedId: string) => void;
  /** One new combined tile in place of the feeds' own plain tiles. */
  combineFeeds: (feedIds: string[], name: string) => void;
  /** One plain tile per feed of a combined tile, in place of it. */
  splitTile: (tileId: string) => void;
  addWatch: (watch: Watch) => void;
  /** Adds the saved entries tile, unless the page has one. */
  addSavedTile: () => void;
  removeWatch: (watchId: string) => void;
  updateTiles: (tiles: Tile[]) => void;
  /** Writes the records a settings dialog changed, in one update. */
  saveSettings: (changes: SettingsChanges) => void;
}

/**
 * The application data document (`useAppDocument`) and what the user does to
 * it. Each action is one state update, so one user action leads to exactly
 * one save. New tiles take the first free places of the grid as it is shown
 * at the breakpoint in use when the user acts, in the document as it is when
 * the update applies.
 */
export function useAppData(
  /** The grid's breakpoint now: new tiles take the first free place there. */
  gridBreakpoint: () => BreakpointName,
): AppData & AppDataActions & AppDataNotices {
  const { data, setData, ...notices } = useAppDocument();
  const kinds = useTileKinds();

  /** `change` applied to the document, with its new tiles placed. */
  const changeWithTiles = useCallback(
    (change: (d: AppData) => { next: AppData; fresh: readonly Tile[] } | null) => {
      const breakpoint = gridBreakpoint();
      setData((d) => {
        const changed = change(d);
        if (!changed) return d;
        const { next, fresh } = changed;
        const placed = placeNewTiles(next, fresh, breakpoint, shownTileIds(kinds, next));
        return { ...next, tiles: [...next.tiles, ...placed] };
      });
    },
    [gridBreakpoint, setData, kinds],
  );

  const actions = useMemo<AppDataActions>(
    () => ({
      addFeed: (feed) =>
        changeWithTiles((d) => ({ next: { ...d, feeds: [...d.feeds, feed] }, fresh: [newFeedTile(feed.id)] })),
      importList: (plan) =>
        changeWithTiles((d) => ({ next: applyImport(d, { ...plan, tiles: [] }), fresh: plan.tiles })),
      removeFeed: (feedId) =>
        setData((d) => ({
          ...d,
          feeds: d.feeds.filter((feed) => feed.id !== feedId),
          tiles: tilesWithoutFeed(d.tiles, feedId),
        })),
      combineFeeds: (feedIds, name) => {
        const now = Date.now();
        changeWithTiles((d) => {
          const { kept, fresh } = combineFeeds(d.tiles, feedIds, name, now);
          return { next: { ...d, tiles: kept }, fresh: [fresh] };
        });
      },
      splitTile: (tileId) =>
        changeWithTiles((d) => {
          const { kept, fresh } = splitCombinedTile(d.tiles, tileId, d.feeds);
          return kept.length === d.tiles.length ? null : { next: { ...d, tiles: kept }, fresh };
        }),
      addWatch: (watch) =>
        changeWithTiles((d) => ({ next: { ...d, watches: [...d.watches, watch] }, fresh: [newMarketTile(watch.id)] })),
      addSavedTile: () => {
        const now = Date.now();
        changeWithTiles((d) =>
          hasSavedTile(d.tiles) ? null : { next: d, fresh: [newSavedTile(freeTileId(d.tiles, now))] },
        );
      },
      removeWatch: (watchId) =>
        setData((d) => ({
          ...d,
          watches: d.watches.filter((watch) => watch.id !== watchId),
          tiles: tilesWithoutWatch(d.tiles, watchId),
        })),
      updateTiles: (tiles) => setData((d) => ({ ...d, tiles })),
      saveSettings: (changes) => setData((d) => withSettingsSaved(d, changes)),
    }),
    [changeWithTiles, setData],
  );

  return { ...data, ...actions, ...notices };
}
