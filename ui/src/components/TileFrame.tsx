import { useContext, type CSSProperties, type ReactNode } from "react";
import { shownName } from "../model/htmlText";
import { TileSettingsContext } from "./tileSettingsContext";

/** The header's refresh button: `busy` disables it and shows it spinning. */
export interface TileRefresh {
  onRefresh: () => void;
  busy: boolean;
}

export interface TileFrameProps {
  /** Classes of the tile's root element. */
  className: string;
  style?: CSSProperties;
  title: string;
  /** No refresh button while absent (the first load). */
  refresh?: TileRefresh;
  /** Shown in the header between the title and the refresh button. */
  headerExtra?: ReactNode;
  /** Shown under the content area (the freshness line). */
  footer?: ReactNode;
  children: ReactNode;
}

// Read out with the header, which keyboard users move and resize the tile
// from (the grid handles the keys).
const HEADER_HINT = "Arrow keys move the tile, Shift and arrow keys resize it";

/** The chrome every tile shares: a header bar (the drag handle, which also
 *  takes keyboard focus) with the title, the settings button (in every view,
 *  so a tile that fails to load can still be corrected) and the refresh
 *  button, and the content area below it. */
export default function TileFrame({
  className,
  style,
  title,
  refresh,
  headerExtra,
  footer,
  children,
}: TileFrameProps) {
  const openSettings = useContext(TileSettingsContext);
  // A feed's title comes from outside: shown without bidi controls, isolated.
  const name = shownName(title);
  return (
    <div className={className} style={style}>
      <div
        className="tile-header"
        tabIndex={0}
        role="group"
        aria-label={name}
        aria-description={HEADER_HINT}
      >
        <h3>
          <bdi>{name}</bdi>
        </h3>
        {headerExtra}
        {openSettings ? (
          <button
            type="button"
            className="btn-tile-settings"
            aria-label="Tile settings"
            title="Tile settings"
            onClick={openSettings}
          >
            ⚙
          </button>
        ) : null}
        {refresh ? (
          <button
            type="button"
            className="btn-refresh"
            aria-label="Refresh"
            title="Refresh"
            onClick={refresh.onRefresh}
            disabled={refresh.busy}
          >
            {refresh.busy ? "⟳" : "↻"}
          </button>
        ) : null}
      </div>
      <div className="tile-content">{children}</div>
      {footer}
    </div>
  );
}
