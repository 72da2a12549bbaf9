import { useEffect, useId, useRef, type KeyboardEvent, type MouseEvent, type ReactNode } from "react";

/** The frames the dialogs are drawn in: each names the class prefix of its
 *  overlay, box, header and content. */
export type DialogFrame = "feed-manager" | "theme-settings" | "entry-preview";

export interface DialogProps {
  frame: DialogFrame;
  /** The heading; markup for a text that must be isolated (a feed's). */
  title: ReactNode;
  onClose: () => void;
  /** Set while another dialog opened from this one is on top: this one is
   *  then out of reach, for the keyboard and screen readers too. */
  inert?: boolean;
  /** Where focus goes on closing when the element that opened the dialog is
   *  gone (a tile that changed its view meanwhile). */
  returnFocus?: () => HTMLElement | null;
  children: ReactNode;
}

const FOCUSABLE =
  'a[href], button:not([disabled]), input:not([disabled]), select:not([disabled]), textarea:not([disabled]), [tabindex]:not([tabindex="-1"])';

function focusableIn(box: HTMLElement): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE));
}

// Tab from the last control goes to the first and Shift+Tab from the first
// to the last: the page behind is inert, so focus would otherwise leave the
// web view altogether.
function keepFocusInside(event: KeyboardEvent, box: HTMLElement) {
  const items = focusableIn(box);
  if (items.length === 0) return;
  const first = items[0];
  const last = items[items.length - 1];
  const active = document.activeElement;
  const outside = !box.contains(active);
  if (event.shiftKey && (active === first || outside)) {
    event.preventDefault();
    last.focus();
  } else if (!event.shiftKey && (active === last || outside)) {
    event.preventDefault();
    first.focus();
  }
}

/**
 * A modal dialog: the overlay over the whole window, the box with its
 * heading and close button, and the content. It owns no open state; the
 * parent renders it while open (and makes the page behind inert) and hears
 * about closing through `onClose`. Focus moves to the first field, or to the
 * close button when there is none, stays inside while the dialog is open and
 * returns to where it was (the button that opened it) afterwards. Escape
 * closes like the close button; a click on the overlay closes only when the
 * press started there too, so selecting text in a field and releasing the
 * mouse beside the box keeps what was typed.
 */
export default function Dialog({ frame, title, onClose, inert, returnFocus, children }: DialogProps) {
  const headingId = useId();
  const box = useRef<HTMLDivElement>(null);
  const pressedOnOverlay = useRef(false);

  // Read when closing, not when opening: the owner may have learnt more.
  const fallback = useRef(returnFocus);
  useEffect(() => {
    fallback.current = returnFocus;
  }, [returnFocus]);

  useEffect(() => {
    const opener = document.activeElement instanceof HTMLElement ? document.activeElement : null;
    const field = box.current?.querySelector<HTMLElement>("input, select, textarea");
    (field ?? box.current?.querySelector<HTMLElement>(".btn-close"))?.focus();
    return () => {
      if (opener?.isConnected) opener.focus();
      else fallback.current?.()?.focus();
    };
  }, []);

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.key === "Escape") {
      event.stopPropagation();
      onClose();
    } else if (event.key === "Tab" && box.current) {
      keepFocusInside(event, box.current);
    }
  }

  function onOverlayClick(event: MouseEvent<HTMLDivElement>) {
    const closes = pressedOnOverlay.current && event.target === event.currentTarget;
    pressedOnOverlay.current = false;
    if (closes) onClose();
  }

  return (
    <div
      className={`${frame}-overlay`}
      inert={inert}
      onMouseDown={(event) => {
        pressedOnOverlay.current = event.target === event.currentTarget;
      }}
      onClick={onOverlayClick}
      onKeyDown={onKeyDown}
    >
      <div
        ref={box}
        className={frame}
        role="dialog"
        aria-modal="true"
        aria-labelledby={headingId}
      >
        <div className={`${frame}-header`}>
          <h2 id={headingId}>{title}</h2>
          <button
            type="button"
            className="btn-close"
            aria-label="Close"
            title="Close"
            onClick={onClose}
          >
            ×
          </button>
        </div>
        <div className={`${frame}-content`}>{children}</div>
      </div>
    </div>
  );
}
