import { useCallback, useEffect, useLayoutEffect, useRef, useState, type Dispatch, type SetStateAction } from "react";
import { invoke } from "../host";
import { EMPTY_APP_DATA, serialiseAppData, type AppData } from "../model/appData";
import { saveFailedNotice } from "../model/notices";
import { loadStoredDocument, type StoredDocument } from "./storedDocument";
import { useEntryStore } from "./useEntryState";

/** What the user is told about loading and saving; null when nothing. */
export interface AppDataNotices {
  /** Set once when the stored document could not be read. */
  loadNotice: string | null;
  /** The newest save's failure, until a later save succeeds. */
  saveNotice: string | null;
  dismissLoadNotice: () => void;
  dismissSaveNotice: () => void;
}

export interface AppDocument extends AppDataNotices {
  data: AppData;
  setData: Dispatch<SetStateAction<AppData>>;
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
 * after every change of `data`. Nothing is saved before loading ends, and a
 * failed load writes nothing until the user changes something. When the
 * stored text itself cannot be used, the host first keeps the file as a dated
 * copy; until that has succeeded nothing is saved, and if it fails nothing is
 * saved at all, so the user's file is never replaced without a copy. A failed
 * save is reported until a later save succeeds; it is not retried, and the
 * next change sends the whole document again.
 */
export function useAppDocument(): AppDocument {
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
  const kept = useEntryStore().kept;
  // Asked for before the first paint rather than after it: everything else
  // waits for this answer.
  useLayoutEffect(() => {
    let current = true;
    load.current ??= loadStoredDocument();
    void load.current.then(({ stored, saves, notice }) => {
      if (!current) return;
      // The tiles' kept entries are on their way while the grid is drawn.
      if (stored) kept.preload(stored.feeds.map(({ id }) => id));
      if (stored) setData((early) => appendTo(stored, early));
      if (notice) setLoadNotice(notice);
      setGate(saves);
    });
    return () => {
      current = false;
    };
  }, [kept]);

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

  const dismissLoadNotice = useCallback(() => setLoadNotice(null), []);
  const dismissSaveNotice = useCallback(() => setSaveNotice(null), []);
  return { data, setData, loadNotice, saveNotice, dismissLoadNotice, dismissSaveNotice };
}
