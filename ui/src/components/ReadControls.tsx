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
        <span className="unread-badge" aria-label={`${unread} unread`} title={`${unread} unread`}>
          {unread}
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
