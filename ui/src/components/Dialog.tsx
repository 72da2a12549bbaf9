import type { MouseEvent, ReactNode } from "react";

/** The two frames the dialogs are drawn in: each names the class prefix of
 *  its overlay, box, header and content. */
export type DialogFrame = "feed-manager" | "theme-settings";

export interface DialogProps {
  frame: DialogFrame;
  title: string;
  onClose: () => void;
  children: ReactNode;
}

/** A modal dialog: the overlay over the whole window, the box with its
 *  heading and close button, and the content. It owns no open state; the
 *  parent renders it while open and hears about closing through `onClose`. */
export default function Dialog({ frame, title, onClose, children }: DialogProps) {
  return (
    <div className={`${frame}-overlay`} onClick={onClose}>
      <div className={frame} onClick={(event: MouseEvent) => event.stopPropagation()}>
        <div className={`${frame}-header`}>
          <h2>{title}</h2>
          <button type="button" className="btn-close" onClick={onClose}>
            ×
          </button>
        </div>
        <div className={`${frame}-content`}>{children}</div>
      </div>
    </div>
  );
}
