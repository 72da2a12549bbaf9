import { useId, type FocusEvent, type KeyboardEvent, type Ref } from "react";

export interface SearchFieldProps {
  ref: Ref<HTMLInputElement>;
  value: string;
  /** The results panel, while there is one to point to. */
  controls: string;
  onChange: (value: string) => void;
  onFocus: (event: FocusEvent<HTMLInputElement>) => void;
  /** Down moves to the first hit, Up to the last. */
  onArrow: (down: boolean) => void;
  onEscape: () => void;
}

/** The header's search field. Escape is the page's, not the field's own
 *  clearing: it also closes the results and leaves the field. */
export default function SearchField({ ref, value, controls, onChange, onFocus, onArrow, onEscape }: SearchFieldProps) {
  const id = useId();
  function onKeyDown(event: KeyboardEvent<HTMLInputElement>) {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") onArrow(event.key === "ArrowDown");
    else if (event.key === "Escape") onEscape();
    else return;
    event.preventDefault();
  }
  return (
    <>
      <label className="visually-hidden" htmlFor={id}>
        Search entries
      </label>
      <input
        ref={ref}
        id={id}
        type="search"
        className="search-field"
        placeholder="Search entries (Ctrl+F)"
        autoComplete="off"
        spellCheck={false}
        aria-keyshortcuts="Control+F /"
        aria-controls={controls}
        aria-describedby={`${id}-hint`}
        value={value}
        onChange={(event) => onChange(event.target.value)}
        onFocus={onFocus}
        onKeyDown={onKeyDown}
      />
      <span id={`${id}-hint`} className="visually-hidden">
        Results show below as you type. Down Arrow moves to them; there Enter opens an entry, P previews it and S saves
        it.
      </span>
    </>
  );
}
