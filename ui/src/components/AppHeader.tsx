import type { MouseEvent, ReactNode } from "react";

export interface AppHeaderProps {
  /** Whether the feed dialog is open: its button then says "Close". */
  feedsOpen: boolean;
  /** Whether there are tiles to arrange and refresh. */
  hasTiles: boolean;
  inert: boolean;
  /** The entry search, between the title and the buttons. */
  search: ReactNode;
  onTheme: (event: MouseEvent) => void;
  onFeeds: (event: MouseEvent) => void;
  onWatches: (event: MouseEvent) => void;
  onArrange: () => void;
  onRefreshAll: () => void;
}

/** The page's title, the entry search and the page's buttons. */
export default function AppHeader({
  feedsOpen,
  hasTiles,
  inert,
  search,
  onTheme,
  onFeeds,
  onWatches,
  onArrange,
  onRefreshAll,
}: AppHeaderProps) {
  return (
    <header className="app-header" inert={inert}>
      <h1>Tavrin RSS Reader</h1>
      {search}
      <div className="header-buttons">
        <button type="button" className="btn-primary" onClick={onTheme}>
          🎨 Theme
        </button>
        <button type="button" className="btn-primary" onClick={onFeeds}>
          {feedsOpen ? "Close" : "Manage Feeds"}
        </button>
        <button type="button" className="btn-primary" onClick={onWatches}>
          📈 Market Watch
        </button>
        {hasTiles ? (
          <>
            <button type="button" className="btn-primary" onClick={onArrange}>
              Arrange tiles
            </button>
            <button
              type="button"
              className="btn-primary"
              title="Refresh every tile now (F5)"
              aria-keyshortcuts="F5 Control+R"
              onClick={onRefreshAll}
            >
              Refresh all
            </button>
          </>
        ) : null}
      </div>
    </header>
  );
}
