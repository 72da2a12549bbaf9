import { Fragment, memo, useMemo } from "react";
import { feedDateText } from "../../model/feedItems";
import { shownName } from "../../model/htmlText";
import { markedPieces, titlePieces, type TextPiece } from "../../model/searchHits";
import type { SearchHit, StoredEntry } from "../../model/storedEntries";

export interface SearchHitRowProps {
  hit: SearchHit;
  /** Its place among all the hits shown, for the list's keys. */
  index: number;
  /** The one hit the Tab key reaches. */
  tabbable: boolean;
  read: boolean;
  saved: boolean;
  onOpen: (entry: StoredEntry) => void;
}

// One formatter for every row: Date.toLocaleDateString builds a new one per
// call, which costs more than the rest of a row's drawing.
const calendarDates = new Intl.DateTimeFormat();
const calendarDate = (date: Date) => calendarDates.format(date);

function Pieces({ pieces }: { pieces: TextPiece[] }) {
  return pieces.map((piece, at) =>
    piece.marked ? <mark key={at}>{piece.text}</mark> : <Fragment key={at}>{piece.text}</Fragment>,
  );
}

// One hit: its title and snippet with the matches marked, its date and
// state. Drawn again only when its own props change, so moving through the
// list redraws two rows, and the pieces are cut once per answer.
function SearchHitRow({ hit, index, tabbable, read, saved, onOpen }: SearchHitRowProps) {
  const { entry } = hit;
  const title = useMemo(() => titlePieces(entry.title, hit.titleRanges), [entry.title, hit.titleRanges]);
  const snippet = useMemo(() => markedPieces(hit.snippet, hit.snippetRanges), [hit.snippet, hit.snippetRanges]);
  return (
    <li className={read ? "search-hit read" : "search-hit unread"}>
      <div
        className="search-hit-link"
        role="link"
        tabIndex={tabbable ? 0 : -1}
        data-hit-index={index}
        title={shownName(entry.link) || undefined}
        aria-keyshortcuts="Enter P S"
        onClick={() => onOpen(entry)}
      >
        <span className="search-hit-title">
          <bdi>
            <Pieces pieces={title} />
          </bdi>
        </span>
        {snippet.length > 0 ? (
          <span className="search-hit-snippet">
            <bdi>
              <Pieces pieces={snippet} />
            </bdi>
          </span>
        ) : null}
        <span className="search-hit-meta">
          {read ? null : <span className="visually-hidden">Unread. </span>}
          <span className="search-hit-date">{feedDateText(entry, calendarDate)}</span>
          {saved ? (
            <span className="search-hit-saved">
              <span aria-hidden="true">★ </span>Saved
            </span>
          ) : null}
        </span>
      </div>
    </li>
  );
}

export default memo(SearchHitRow);
