export interface NoticeProps {
  text: string;
  onDismiss: () => void;
}

/** A message about the user's data that stays until dismissed (or until the
 *  owner withdraws it); it does not block the page. */
export default function Notice({ text, onDismiss }: NoticeProps) {
  return (
    <div className="notice" role="alert">
      <p className="notice-text">{text}</p>
      <button
        type="button"
        className="btn-close notice-dismiss"
        aria-label="Dismiss"
        title="Dismiss"
        onClick={onDismiss}
      >
        ×
      </button>
    </div>
  );
}
