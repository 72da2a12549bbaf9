export interface ReadControlsProps {
  unread: number;
  onMarkAllRead: () => void;
}

/** The feed tile header's unread count (hidden at zero) and its "Mark all as
 *  read" button. */
export default function ReadControls({ unread, onMarkAllRead }: ReadControlsProps) {
  return (
    <>
      {unread > 0 ? (
        // The digits alone would be read out as a bare number.
        <span className="unread-badge" title={`${unread} unread`}>
          <span className="unread-count" aria-hidden="true">
            {unread}
          </span>
          <span className="visually-hidden">{`${unread} unread`}</span>
        </span>
      ) : null}
      <button
        type="button"
        className="btn-mark-read"
        aria-label="Mark all as read"
        title="Mark all as read"
        onClick={onMarkAllRead}
        disabled={unread === 0}
      >
        ✓
      </button>
    </>
  );
}
