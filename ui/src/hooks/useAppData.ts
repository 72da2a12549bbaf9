import { useCallback, useEffect, useRef, useState } from "react";
import { invoke } from "../host";
import {
  EMPTY_APP_DATA,
  newFeedTile,
  newFeedTiles,
  newMarketTile,
  parseAppData,
  serialiseAppData,
  type AppData,
  type Feed,
  type Tile,
  type Watch,
} from "../model/appData";

export interface AppDataActions {
  addFeed: (feed: Feed) => void;
  /** Adds many feeds, each with its tile, in one update and so one save. */
  addFeeds: (feeds: Feed[]) => void;
  removeFeed: (feedId: string) => void;
  addWatch: (watch: Watch) => void;
  removeWatch: (watchId: string) => void;
  updateTiles: (tiles: Tile[]) => void;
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

/**
 * The application data document: loaded once from the host, then saved whole
 * after every change. Each action is one state update, so one user action
 * leads to exactly one save. Nothing is saved before loading ends, and a
 * failed load writes nothing until the user changes something, so a stored
 * document the page cannot read is not replaced by an empty one on its own.
 */
export function useAppData(): AppData & AppDataActions {
  const [data, setData] = useState<AppData>(EMPTY_APP_DATA);
  const [loaded, setLoaded] = useState(false);
  const lastSaved = useRef<AppData>(EMPTY_APP_DATA);

  useEffect(() => {
    let current = true;
    invoke<string>("load_app_data")
      .then((text) => {
        const stored = parseAppData(text);
        if (current) setData((early) => appendTo(stored, early));
      })
      .catch((error: unknown) => console.error("Failed to load data:", error))
      .finally(() => {
        if (current) setLoaded(true);
      });
    return () => {
      current = false;
    };
  }, []);

  useEffect(() => {
    if (!loaded || data === lastSaved.current) return;
    lastSaved.current = data;
    invoke("save_app_data", { data: serialiseAppData(data) }).catch((error: unknown) =>
      console.error("Failed to save data:", error),
    );
  }, [data, loaded]);

  const addFeed = useCallback((feed: Feed) => {
    setData((d) => ({ ...d, feeds: [...d.feeds, feed], tiles: [...d.tiles, newFeedTile(feed.id)] }));
  }, []);
  const addFeeds = useCallback((feeds: Feed[]) => {
    if (feeds.length === 0) return;
    setData((d) => ({
      ...d,
      feeds: [...d.feeds, ...feeds],
      tiles: [...d.tiles, ...newFeedTiles(feeds, d.tiles)],
    }));
  }, []);
  const removeFeed = useCallback((feedId: string) => {
    setData((d) => ({
      ...d,
      feeds: d.feeds.filter((feed) => feed.id !== feedId),
      tiles: d.tiles.filter((tile) => tile.feedId !== feedId),
    }));
  }, []);
  const addWatch = useCallback((watch: Watch) => {
    setData((d) => ({
      ...d,
      watches: [...d.watches, watch],
      tiles: [...d.tiles, newMarketTile(watch.id)],
    }));
  }, []);
  const removeWatch = useCallback((watchId: string) => {
    setData((d) => ({
      ...d,
      watches: d.watches.filter((watch) => watch.id !== watchId),
      tiles: d.tiles.filter((tile) => tile.watchId !== watchId),
    }));
  }, []);
  const updateTiles = useCallback((tiles: Tile[]) => setData((d) => ({ ...d, tiles })), []);

  return { ...data, addFeed, addFeeds, removeFeed, addWatch, removeWatch, updateTiles };
}
