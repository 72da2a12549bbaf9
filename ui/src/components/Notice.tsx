export interface NoticeProps {
  text: string;
  onDismiss: () => void;
  /** A button that acts on what the notice is about ("Undo"). */
  action?: { label: string; onAction: () => void };
  /** "info" for news of something done, announced politely; "alert" (the
   *  default) for trouble with the user's data. */
  tone?: "alert" | "info";
}

/** A message about the user's data that stays until dismissed (or until the
 *  owner withdraws it); it does not block the page. */
export default function Notice({ text, onDismiss, action, tone = "alert" }: NoticeProps) {
  return (
    <div className={tone === "info" ? "notice notice-info" : "notice"} role={tone === "info" ? "status" : "alert"}>
      <p className="notice-text">{text}</p>
      {action ? (
        <button type="button" className="btn-secondary btn-small notice-action" onClick={action.onAction}>
          {action.label}
        </button>
      ) : null}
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
