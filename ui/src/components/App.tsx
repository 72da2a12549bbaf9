import { useCallback, useMemo, useRef, useState, type MouseEvent } from "react";
import { useAppData } from "../hooks/useAppData";
import { useGridBreakpoint } from "../hooks/useGridBreakpoint";
import { useEntryStoreNotice } from "../hooks/useEntryState";
import { useRefreshAll, useRefreshFailedOnReconnect } from "../hooks/useRefreshAll";
import { useTileArrangement } from "../hooks/useTileArrangement";
import { useTileKinds } from "../tiles/registry";
import { settingsTarget, type SettingsRequest } from "../tiles/settingsTarget";
import AppDialogs, { type DialogName } from "./AppDialogs";
import AppHeader from "./AppHeader";
import AppNotices from "./AppNotices";
import NewEntryNotifier from "./NewEntryNotifier";
import EntrySearch from "./search/EntrySearch";
import TileGrid from "./TileGrid";

/** The page's root: owns the document and the dialog flags, renders the
 *  header, the open dialogs, the tiles or the empty state, and the notices
 *  about the user's data. */
export default function App() {
  const main = useRef<HTMLElement>(null);
  const grid = useGridBreakpoint(main);
  const data = useAppData(grid.current);
  const { feeds, watches, tiles } = data;
  const appData = useMemo(() => ({ feeds, watches, tiles }), [feeds, watches, tiles]);
  const arrangement = useTileArrangement(data, data.updateTiles, grid.current);
  const kinds = useTileKinds();
  // The settings dialog, over a manager's when opened from its list.
  const [settingsFor, setSettingsFor] = useState<SettingsRequest | null>(null);
  const target = settingsFor ? settingsTarget(kinds, appData, settingsFor) : null;
  const settings = settingsFor && target ? { request: settingsFor, target } : null;
  const openTileSettings = useCallback((tileId: string) => setSettingsFor({ tileId }), []);
  const entryStore = useEntryStoreNotice();
  const [open, setOpen] = useState<Record<DialogName, boolean>>({ theme: false, feeds: false, watches: false });

  const toggle = (dialog: DialogName) => (event: MouseEvent) => {
    event.stopPropagation();
    setOpen((flags) => ({ ...flags, [dialog]: !flags[dialog] }));
  };
  const close = (dialog: DialogName) => setOpen((flags) => ({ ...flags, [dialog]: false }));
  // While a dialog is open everything behind it is out of reach, for the
  // keyboard and for screen readers too.
  const behindDialog = open.theme || open.feeds || open.watches || settings !== null;
  const refreshAll = useRefreshAll(!behindDialog);
  useRefreshFailedOnReconnect();

  return (
    <div className="app">
      <NewEntryNotifier data={appData} />
      <AppHeader
        feedsOpen={open.feeds}
        hasTiles={tiles.length > 0}
        inert={behindDialog}
        search={<EntrySearch feeds={feeds} />}
        onTheme={toggle("theme")}
        onFeeds={toggle("feeds")}
        onWatches={toggle("watches")}
        onArrange={arrangement.arrange}
        onRefreshAll={refreshAll}
      />
      <AppDialogs data={data} open={open} onClose={close} settings={settings} onSettings={setSettingsFor} />

      <main className="app-main" ref={main} inert={behindDialog}>
        {tiles.length === 0 ? (
          <div className="empty-state">
            <h2>No feeds yet</h2>
            <p>Click "Manage Feeds" to add your first RSS feed</p>
          </div>
        ) : (
          <TileGrid {...appData} onUpdateTiles={data.updateTiles} onOpenSettings={openTileSettings} onBreakpoint={grid.report} />
        )}
      </main>

      <AppNotices
        inert={behindDialog}
        notices={[
          data.loadNotice ? { text: data.loadNotice, onDismiss: data.dismissLoadNotice } : null,
          data.saveNotice ? { text: data.saveNotice, onDismiss: data.dismissSaveNotice } : null,
          arrangement.undoOffered
            ? {
                tone: "info",
                text: "Tiles arranged.",
                action: { label: "Undo", onAction: arrangement.undo },
                onDismiss: arrangement.dismiss,
              }
            : null,
          entryStore.notice ? { text: entryStore.notice, onDismiss: entryStore.dismiss } : null,
        ]}
      />
    </div>
  );
}
