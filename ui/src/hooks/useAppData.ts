import { useCallback, useEffect, useLayoutEffect, useRef, useState } from "react";
import { invoke } from "../host";
import {
  EMPTY_APP_DATA,
  newFeedTile,
  newMarketTile,
  serialiseAppData,
  type AppData,
  type Feed,
  type Tile,
  type Watch,
} from "../model/appData";
import { combineFeeds, splitCombinedTile, tilesWithoutFeed } from "../model/combinedTiles";
import type { BreakpointName } from "../model/layouts";
import { saveFailedNotice } from "../model/notices";
import { applyImport, type ImportPlan } from "../model/opmlImport";
import { placeNewTiles } from "../model/placement";
import { withSettingsSaved, type SettingsChanges } from "../model/tileSettings";
import { loadStoredDocument, type StoredDocument } from "./storedDocument";

/** What the user is told about loading and saving; null when nothing. */
export interface AppDataNotices {
  /** Set once when the stored document could not be read. */
  loadNotice: string | null;
  /** The newest save's failure, until a later save succeeds. */
  saveNotice: string | null;
  dismissLoadNotice: () => void;
  dismissSaveNotice: () => void;
}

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
  removeWatch: (watchId: string) => void;
  updateTiles: (tiles: Tile[]) => void;
  /** Writes the records a settings dialog changed, in one update. */
  saveSettings: (changes: SettingsChanges) => void;
}

// Changes made before the stored document arrived (possible only in the first
// moments) are kept behind the stored records instead of being overwritten.
function appendTo(stored: AppData, early: AppData): AppData {
  return {
    feeds: [...stored.feeds, ...early.feeds],
    watches: [...stored.watches, ...early.watches],
    tiles: [...stored.tiles, ...early.tiles],
  };
}

/** Whether saves may go to the host: not before loading ends, and never when
 *  an unreadable stored document could not be kept. */
type SaveGate = "waiting" | StoredDocument["saves"];

/**
 * The application data document: loaded once from the host, then saved whole
 * after every change. Each action is one state update, so one user action
 * leads to exactly one save. Nothing is saved before loading ends, and a
 * failed load writes nothing until the user changes something. When the
 * stored text itself cannot be used, the host first keeps the file as a dated
 * copy; until that has succeeded nothing is saved, and if it fails nothing is
 * saved at all, so the user's file is never replaced without a copy. A failed
 * save is reported until a later save succeeds; it is not retried, and the
 * next change sends the whole document again.
 */
export function useAppData(
  /** The grid's breakpoint now: new tiles take the first free place there. */
  gridBreakpoint: () => BreakpointName,
): AppData & AppDataActions & AppDataNotices {
  const [data, setData] = useState<AppData>(EMPTY_APP_DATA);
  const [gate, setGate] = useState<SaveGate>("waiting");
  const [loadNotice, setLoadNotice] = useState<string | null>(null);
  const [saveNotice, setSaveNotice] = useState<string | null>(null);
  const lastSaved = useRef<AppData>(EMPTY_APP_DATA);
  const newestSave = useRef(0);

  // The document is loaded once, however often this effect runs (StrictMode
  // runs it twice): the load is kept in a ref, and each run only says
  // whether it still wants the outcome.
  const load = useRef<Promise<StoredDocument> | null>(null);
  // Asked for before the first paint rather than after it: everything else
  // waits for this answer.
  useLayoutEffect(() => {
    let current = true;
    load.current ??= loadStoredDocument();
    void load.current.then(({ stored, saves, notice }) => {
      if (!current) return;
      if (stored) setData((early) => appendTo(stored, early));
      if (notice) setLoadNotice(notice);
      setGate(saves);
    });
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    if (gate !== "open" || data === lastSaved.current) return;
    lastSaved.current = data;
    // Each save carries the whole document, so only the newest one's outcome
    // says whether the user's changes are stored.
    const save = ++newestSave.current;
    invoke("save_app_data", { data: serialiseAppData(data) }).then(
      () => {
        if (save === newestSave.current) setSaveNotice(null);
      },
      (error: unknown) => {
        console.error("Failed to save data:", error);
        if (save === newestSave.current) setSaveNotice(saveFailedNotice(error));
      },
    );
  }, [data, gate]);
  // The breakpoint is read when the user acts, and the free places are found
  // in the document as it is when the update applies.
  const addFeed = useCallback(
    (feed: Feed) => {
      const breakpoint = gridBreakpoint();
      const tile = newFeedTile(feed.id);
      setData((d) => ({
        ...d,
        feeds: [...d.feeds, feed],
        tiles: [...d.tiles, ...placeNewTiles(d, [tile], breakpoint)],
      }));
    },
    [gridBreakpoint],
  );
  const importList = useCallback(
    (plan: ImportPlan) => {
      const breakpoint = gridBreakpoint();
      setData((d) => applyImport(d, { ...plan, tiles: placeNewTiles(d, plan.tiles, breakpoint) }));
    },
    [gridBreakpoint],
  );
  const removeFeed = useCallback((feedId: string) => {
    setData((d) => ({
      ...d,
      feeds: d.feeds.filter((feed) => feed.id !== feedId),
      tiles: tilesWithoutFeed(d.tiles, feedId),
    }));
  }, []);
  const combine = useCallback(
    (feedIds: string[], name: string) => {
      const breakpoint = gridBreakpoint();
      const now = Date.now();
      setData((d) => {
        const { kept, fresh } = combineFeeds(d.tiles, feedIds, name, now);
        return { ...d, tiles: [...kept, ...placeNewTiles({ ...d, tiles: kept }, [fresh], breakpoint)] };
      });
    },
    [gridBreakpoint],
  );
  const split = useCallback(
    (tileId: string) => {
      const breakpoint = gridBreakpoint();
      setData((d) => {
        const { kept, fresh } = splitCombinedTile(d.tiles, tileId, d.feeds);
        if (kept.length === d.tiles.length) return d;
        return { ...d, tiles: [...kept, ...placeNewTiles({ ...d, tiles: kept }, fresh, breakpoint)] };
      });
    },
    [gridBreakpoint],
  );
  const addWatch = useCallback(
    (watch: Watch) => {
      const breakpoint = gridBreakpoint();
      const tile = newMarketTile(watch.id);
      setData((d) => ({
        ...d,
        watches: [...d.watches, watch],
        tiles: [...d.tiles, ...placeNewTiles(d, [tile], breakpoint)],
      }));
    },
    [gridBreakpoint],
  );
  const removeWatch = useCallback((watchId: string) => {
    setData((d) => ({
      ...d,
      watches: d.watches.filter((watch) => watch.id !== watchId),
      tiles: d.tiles.filter((tile) => tile.watchId !== watchId),
    }));
  }, []);
  const updateTiles = useCallback((tiles: Tile[]) => setData((d) => ({ ...d, tiles })), []);
  const saveSettings = useCallback(
    (changes: SettingsChanges) => setData((d) => withSettingsSaved(d, changes)),
    [],
  );

  const dismissLoadNotice = useCallback(() => setLoadNotice(null), []);
  const dismissSaveNotice = useCallback(() => setSaveNotice(null), []);

  return {
    ...data,
    addFeed,
    importList,
    removeFeed,
    combineFeeds: combine,
    splitTile: split,
    addWatch,
    removeWatch,
    updateTiles,
    saveSettings,
    loadNotice,
    saveNotice,
    dismissLoadNotice,
    dismissSaveNotice,
  };
}
