import { useEffect, type RefObject } from "react";

function isFindKey(event: KeyboardEvent): boolean {
  return event.ctrlKey && !event.altKey && !event.metaKey && event.key.toLowerCase() === "f";
}

// "/" is a character in any field; it only moves to the search outside them.
function isTyping(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.isContentEditable || target.closest("input, textarea, select") !== null;
}

function isSlashKey(event: KeyboardEvent): boolean {
  return event.key === "/" && !event.ctrlKey && !event.altKey && !event.metaKey && !isTyping(event.target);
}

/**
 * Ctrl+F, as in browsers, and "/", as in many readers, move to the search
 * field from anywhere on the page, its text selected for a new search. Not
 * while the field is out of reach (a dialog covers the page).
 */
export function useSearchShortcuts(field: RefObject<HTMLInputElement | null>): void {
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      const input = field.current;
      if (!input || event.defaultPrevented || input.closest("[inert]")) return;
      if (!isFindKey(event) && !isSlashKey(event)) return;
      event.preventDefault();
      input.focus();
      input.select();
    };
    window.addEventListener("keydown", onKey);
    return () => window.removeEventListener("keydown", onKey);
  }, [field]);
}
