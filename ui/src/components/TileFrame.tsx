import { useCallback, useContext, useLayoutEffect, useRef, type CSSProperties, type ReactNode } from "react";
import { useNearViewport } from "../hooks/nearViewport";
import { shownName } from "../model/htmlText";
import { TileCellContext } from "./tileCellContext";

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
 *  button, and the content area below it. A tile far outside the visible
 *  part of the grid keeps its header and leaves its content area empty until
 *  it comes near, so hundreds of tiles do not hold hundreds of lists. */
export default function TileFrame({
  className,
  style,
  title,
  refresh,
  headerExtra,
  footer,
  children,
}: TileFrameProps) {
  const { openSettings, owner } = useContext(TileCellContext);
  const near = useNearViewport();
  const header = useRef<HTMLDivElement>(null);
  // The refresh button stays focusable while busy (aria-disabled), so the
  // focus stays on it through a refresh. A view without the button (a first
  // load after a failed one) hands the focus to the header instead of
  // dropping it on the page.
  const refocus = useRef(false);
  const refreshButton = useCallback((button: HTMLButtonElement | null) => {
    if (!button) return;
    // Runs before the button leaves the document, while it may hold focus.
    return () => {
      refocus.current = document.activeElement === button;
    };
  }, []);
  const hasRefresh = refresh !== undefined;
  useLayoutEffect(() => {
    if (hasRefresh || !refocus.current) return;
    refocus.current = false;
    header.current?.focus();
  }, [hasRefresh]);
  // A feed's title comes from outside: shown without bidi controls, isolated.
  const name = shownName(title);
  return (
    <div className={className} style={style}>
      <div
        ref={header}
        className="tile-header"
        tabIndex={0}
        role="group"
        aria-label={name}
        aria-description={HEADER_HINT}
      >
        <h3>
          <bdi>{name}</bdi>
        </h3>
        {owner === null ? null : (
          <span className="tile-owner" title={`From ${owner}`}>
            <bdi>{shownName(owner)}</bdi>
          </span>
        )}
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
            ref={refreshButton}
            className="btn-refresh"
            aria-label="Refresh"
            title="Refresh"
            aria-disabled={refresh.busy || undefined}
            onClick={refresh.busy ? undefined : refresh.onRefresh}
          >
            {refresh.busy ? "⟳" : "↻"}
          </button>
        ) : null}
      </div>
      <div className="tile-content">{near ? children : null}</div>
      {near ? footer : null}
    </div>
  );
}
