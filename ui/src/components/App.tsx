import { useCallback, useRef, useState, type MouseEvent } from "react";
import { useAppData } from "../hooks/useAppData";
import { useGridBreakpoint } from "../hooks/useGridBreakpoint";
import { useNewEntryNotifications } from "../hooks/useNewEntryNotifications";
import { forgetFeedReadState, useReadMarksNotice } from "../hooks/useReadState";
import { useRefreshAll, useRefreshFailedOnReconnect } from "../hooks/useRefreshAll";
import { useTileArrangement } from "../hooks/useTileArrangement";
import { settingsTarget, type SettingsRequest } from "../model/tileSettings";
import FeedManager from "./FeedManager";
import MarketWatchManager from "./MarketWatchManager";
import Notice from "./Notice";
import ThemeSettings from "./ThemeSettings";
import TileGrid, { tileSettingsButton } from "./TileGrid";
import TileSettings from "./TileSettings";

type DialogName = "theme" | "feeds" | "watches";

/** The page's root: owns the document and the dialog flags, renders the
 *  header, the open dialogs, the tiles or the empty state, and the notices
 *  about the user's data. */
export default function App() {
  const main = useRef<HTMLElement>(null);
  const grid = useGridBreakpoint(main);
  const data = useAppData(grid.current);
  useNewEntryNotifications(data.tiles, data.feeds);
  const arrangement = useTileArrangement(data, data.updateTiles, grid.current);
  // The settings dialog, over a manager's when opened from its list.
  const [settingsFor, setSettingsFor] = useState<SettingsRequest | null>(null);
  const settings = settingsFor ? settingsTarget(data, settingsFor) : null;
  const openTileSettings = useCallback((tileId: string) => setSettingsFor({ tileId }), []);
  const readMarks = useReadMarksNotice();
  const [open, setOpen] = useState<Record<DialogName, boolean>>({
    theme: false,
    feeds: false,
    watches: false,
  });

  const toggle = (dialog: DialogName) => (event: MouseEvent) => {
    event.stopPropagation();
    setOpen((flags) => ({ ...flags, [dialog]: !flags[dialog] }));
  };
  const close = (dialog: DialogName) => () => setOpen((flags) => ({ ...flags, [dialog]: false }));
  // While a dialog is open everything behind it is out of reach, for the
  // keyboard and for screen readers too.
  const behindDialog = open.theme || open.feeds || open.watches || settings !== null;
  const refreshAll = useRefreshAll(!behindDialog);
  useRefreshFailedOnReconnect();

  return (
    <div className="app">
      <header className="app-header" inert={behindDialog}>
        <h1>Tavrin RSS Reader</h1>
        <div className="header-buttons">
          <button type="button" className="btn-primary" onClick={toggle("theme")}>
            🎨 Theme
          </button>
          <button type="button" className="btn-primary" onClick={toggle("feeds")}>
            {open.feeds ? "Close" : "Manage Feeds"}
          </button>
          <button type="button" className="btn-primary" onClick={toggle("watches")}>
            📈 Market Watch
          </button>
          {data.tiles.length > 0 ? (
            <>
              <button type="button" className="btn-primary" onClick={arrangement.arrange}>
                Arrange tiles
              </button>
              <button
                type="button"
                className="btn-primary"
                title="Refresh every tile now (F5)"
                aria-keyshortcuts="F5 Control+R"
                onClick={refreshAll}
              >
                Refresh all
              </button>
            </>
          ) : null}
        </div>
      </header>

      {open.theme && <ThemeSettings onClose={close("theme")} />}
      {open.feeds && (
        <FeedManager
          feeds={data.feeds}
          tiles={data.tiles}
          onAddFeed={data.addFeed}
          onImport={data.importList}
          onRemoveFeed={(feedId) => {
            data.removeFeed(feedId);
            forgetFeedReadState(feedId);
          }}
          onCombineFeeds={data.combineFeeds}
          onEditFeed={(feedId) => setSettingsFor({ feedId })}
          onClose={close("feeds")}
          inert={settings !== null}
        />
      )}
      {open.watches && (
        <MarketWatchManager
          watches={data.watches}
          onAddWatch={data.addWatch}
          onRemoveWatch={data.removeWatch}
          onEditWatch={(watchId) => setSettingsFor({ watchId })}
          onClose={close("watches")}
          inert={settings !== null}
        />
      )}
      {settings ? (
        <TileSettings
          target={settings}
          onSave={data.saveSettings}
          onSplit={data.splitTile}
          onClose={() => setSettingsFor(null)}
          returnFocus={
            settingsFor && "tileId" in settingsFor
              ? // A tile that was split is gone: focus goes to the first tile on the grid.
                () => tileSettingsButton(settingsFor.tileId) ?? document.querySelector<HTMLElement>(".grid-item .tile-header")
              : undefined
          }
        />
      ) : null}

      <main className="app-main" ref={main} inert={behindDialog}>
        {data.tiles.length === 0 ? (
          <div className="empty-state">
            <h2>No feeds yet</h2>
            <p>Click "Manage Feeds" to add your first RSS feed</p>
          </div>
        ) : (
          <TileGrid
            tiles={data.tiles}
            feeds={data.feeds}
            watches={data.watches}
            onUpdateTiles={data.updateTiles}
            onOpenSettings={openTileSettings}
            onBreakpoint={grid.report}
          />
        )}
      </main>

      {data.loadNotice || data.saveNotice || arrangement.undoOffered || readMarks.notice ? (
        <div className="notices" inert={behindDialog}>
          {data.loadNotice ? (
            <Notice text={data.loadNotice} onDismiss={data.dismissLoadNotice} />
          ) : null}
          {data.saveNotice ? (
            <Notice text={data.saveNotice} onDismiss={data.dismissSaveNotice} />
          ) : null}
          {arrangement.undoOffered ? (
            <Notice
              tone="info"
              text="Tiles arranged."
              action={{ label: "Undo", onAction: arrangement.undo }}
              onDismiss={arrangement.dismiss}
            />
          ) : null}
          {readMarks.notice ? (
            <Notice text={readMarks.notice} onDismiss={readMarks.dismiss} />
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
