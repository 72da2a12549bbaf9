import { useCallback, useEffect } from "react";
import { useTileScheduler } from "./tileDataStore";

/** F5 and Ctrl+R, as browsers and other readers use them for refreshing. */
function isRefreshKey(event: KeyboardEvent): boolean {
  if (event.altKey || event.metaKey) return false;
  if (event.key === "F5") return !event.ctrlKey;
  return event.ctrlKey && event.key.toLowerCase() === "r";
}

/**
 * "Refresh all": fetches every tile's data at once. F5 and Ctrl+R do the
 * same while `keysActive` (no dialog covers the tiles); they never reload
 * the page, which would drop what the user is doing.
 */
export function useRefreshAll(keysActive: boolean): () => void {
  const scheduler = useTileScheduler();
  const refreshAll = useCallback(() => scheduler.refreshAll(), [scheduler]);
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isRefreshKey(event)) return;
      event.preventDefault();
      // A held key repeats; one refresh is what was asked for.
      if (keysActive && !event.repeat) refreshAll();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [keysActive, refreshAll]);
  return refreshAll;
}

/**
 * When the web view learns that the desktop is online again (a laptop
 * waking up, a cable back in), tiles whose last fetch failed fetch at once
 * instead of waiting for their timers.
 */
export function useRefreshFailedOnReconnect(): void {
  const scheduler = useTileScheduler();
  useEffect(() => {
    const onOnline = () => scheduler.refreshFailed();
    window.addEventListener("online", onOnline);
    return () => window.removeEventListener("online", onOnline);
  }, [scheduler]);
}
