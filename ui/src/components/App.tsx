import { useState, type MouseEvent } from "react";
import { useAppData } from "../hooks/useAppData";
import { useNewEntryNotifications } from "../hooks/useNewEntryNotifications";
import { forgetFeedReadState } from "../hooks/useReadState";
import FeedManager from "./FeedManager";
import MarketWatchManager from "./MarketWatchManager";
import Notice from "./Notice";
import ThemeSettings from "./ThemeSettings";
import TileGrid from "./TileGrid";

type DialogName = "theme" | "feeds" | "watches";

/** The page's root: owns the document and the dialog flags, renders the
 *  header, the open dialogs, the tiles or the empty state, and the notices
 *  about the user's data. */
export default function App() {
  const data = useAppData();
  useNewEntryNotifications(data.tiles, data.feeds);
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
  const behindDialog = open.theme || open.feeds || open.watches;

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
        </div>
      </header>

      {open.theme && <ThemeSettings onClose={close("theme")} />}
      {open.feeds && (
        <FeedManager
          feeds={data.feeds}
          onAddFeed={data.addFeed}
          onImportFeeds={data.addFeeds}
          onRemoveFeed={(feedId) => {
            data.removeFeed(feedId);
            forgetFeedReadState(feedId);
          }}
          onClose={close("feeds")}
        />
      )}
      {open.watches && (
        <MarketWatchManager
          watches={data.watches}
          onAddWatch={data.addWatch}
          onRemoveWatch={data.removeWatch}
          onClose={close("watches")}
        />
      )}

      <main className="app-main" inert={behindDialog}>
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
          />
        )}
      </main>

      {data.loadNotice || data.saveNotice ? (
        <div className="notices" inert={behindDialog}>
          {data.loadNotice ? (
            <Notice text={data.loadNotice} onDismiss={data.dismissLoadNotice} />
          ) : null}
          {data.saveNotice ? (
            <Notice text={data.saveNotice} onDismiss={data.dismissSaveNotice} />
          ) : null}
        </div>
      ) : null}
    </div>
  );
}
