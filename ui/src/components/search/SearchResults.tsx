import { useId, useRef, useState, type FocusEvent, type KeyboardEvent } from "react";
import type { HitGroup } from "../../model/searchHits";
import type { EntryFlags, StoredEntry } from "../../model/storedEntries";
import SearchHitRow from "./SearchHitRow";

export interface SearchResultsProps {
  id: string;
  /** Whether the panel shows; while hidden it announces nothing. */
  shown: boolean;
  /** What the search says of itself: searching, the count, no match, its failure. */
  status: string;
  groups: readonly HitGroup[];
  /** The entry's state as shown now, the user's changes included. */
  flagsOf: (entry: StoredEntry) => EntryFlags;
  onOpen: (entry: StoredEntry) => void;
  onPreview: (entry: StoredEntry) => void;
  onToggleSaved: (entry: StoredEntry) => void;
  /** Up from the first hit: back to the field. */
  onTop: () => void;
  onEscape: () => void;
}

/** Focuses the hit at `index` among those in `root`; -1 is the last. */
export function focusHit(root: HTMLElement | null, index: number): void {
  const hits = root?.querySelectorAll<HTMLElement>("[data-hit-index]") ?? [];
  hits[index < 0 ? hits.length - 1 : index]?.focus();
}

function hitIndex(target: EventTarget): number | null {
  const index = target instanceof HTMLElement ? target.dataset.hitIndex : undefined;
  return index === undefined ? null : Number(index);
}

/**
 * The panel under the header: a line saying how the search went (a polite
 * live region) and the hits grouped by feed. The hits are one stop for Tab;
 * the arrow keys, Home and End move between them, Enter (or a click) opens
 * one, P previews it and S saves or unsaves it.
 */
export default function SearchResults({
  id,
  shown,
  status,
  groups,
  flagsOf,
  onOpen,
  onPreview,
  onToggleSaved,
  onTop,
  onEscape,
}: SearchResultsProps) {
  const panel = useRef<HTMLDivElement>(null);
  const headings = useId();
  const [active, setActive] = useState(0);
  const hits = groups.flatMap((group) => group.hits);
  const tabbable = Math.min(active, hits.length - 1);

  function onFocus(event: FocusEvent) {
    const index = hitIndex(event.target);
    if (index !== null) setActive(index);
  }

  function onKeyDown(event: KeyboardEvent) {
    const index = hitIndex(event.target);
    const entry = index === null ? undefined : hits[index]?.entry;
    if (index === null || !entry || event.altKey || event.ctrlKey || event.metaKey) return;
    const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
    if (key === "ArrowDown") focusHit(panel.current, Math.min(index + 1, hits.length - 1));
    else if (key === "ArrowUp") {
      if (index === 0) onTop();
      else focusHit(panel.current, index - 1);
    } else if (key === "Home") focusHit(panel.current, 0);
    else if (key === "End") focusHit(panel.current, -1);
    else if (key === "Enter" || key === " ") onOpen(entry);
    else if (key === "p") onPreview(entry);
    else if (key === "s") onToggleSaved(entry);
    else if (key === "Escape") onEscape();
    else return;
    event.preventDefault();
  }

  // Each group's first hit's place among all the hits.
  const starts: number[] = [];
  let count = 0;
  for (const group of groups) {
    starts.push(count);
    count += group.hits.length;
  }
  return (
    <div id={id} ref={panel} className="search-panel" hidden={!shown} onFocus={onFocus} onKeyDown={onKeyDown}>
      <p className="search-status" role="status">
        {shown ? status : ""}
      </p>
      {shown
        ? groups.map((group, at) => (
            <div key={group.feedId} className="search-group">
              <h2 id={`${headings}-${at}`} className="search-group-name">
                <bdi>{group.name}</bdi>
              </h2>
              <ul className="search-hits" aria-labelledby={`${headings}-${at}`}>
                {group.hits.map((hit, within) => {
                  const flags = flagsOf(hit.entry);
                  const index = starts[at] + within;
                  return (
                    <SearchHitRow
                      key={`${hit.entry.feedId}\n${hit.entry.key}`}
                      hit={hit}
                      index={index}
                      tabbable={index === tabbable}
                      read={flags.read}
                      saved={flags.saved}
                      onOpen={onOpen}
                    />
                  );
                })}
              </ul>
            </div>
          ))
        : null}
    </div>
  );
}
