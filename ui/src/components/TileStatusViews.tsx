import { StaleNotice } from "./Freshness";
import TileFrame from "./TileFrame";

// Plain functions, not components: every view of a tile is then the same
// TileFrame in the tree, so its header (and the focus in it) stays when the
// tile turns from loading to error to its list and back.

export interface TileLoadingProps {
  /** The tile kind's class; the view adds "loading". */
  kindClass: string;
  title: string;
  text: string;
}

/** A tile's first load: its title and a status line, no refresh button. */
export function loadingView({ kindClass, title, text }: TileLoadingProps) {
  return (
    <TileFrame className={`${kindClass} loading`} title={title}>
      <p role="status">{text}</p>
    </TileFrame>
  );
}

export interface TileErrorProps {
  /** The tile kind's class; the view adds "error". */
  kindClass: string;
  title: string;
  error: string;
  fetchedAt: number | null;
  /** The failure behind the details toggle; none when empty. */
  failure: string;
  onRefresh: () => void;
}

/** A tile whose newest fetch failed: the failure, when the data was last
 *  good, and the refresh button. */
export function errorView({ kindClass, title, error, fetchedAt, failure, onRefresh }: TileErrorProps) {
  return (
    <TileFrame className={`${kindClass} error`} title={title} refresh={{ onRefresh, busy: false }}>
      <p className="error-message" role="status">
        {error}
      </p>
      <StaleNotice fetchedAt={fetchedAt} failure={failure} />
    </TileFrame>
  );
}
