import { useMemo, type KeyboardEvent, type MouseEvent } from "react";
import { entryView, feedDateText, type FeedItem } from "../../model/feedItems";
import { shownName } from "../../model/htmlText";

/** Something a kind lets the user do with one entry (keep it, read it in
 *  full): a button shown on hover and focus, and a key. */
export interface EntryAction {
  label: string;
  /** One letter, any case. */
  key: string;
  run: (item: FeedItem, feedId: string) => void;
}

export interface FeedEntryProps {
  item: FeedItem;
  feedId: string;
  mode: string;
  /** The feed's address, for relative picture addresses in the content. */
  feedUrl: string;
  /** The feed's title, above the entry's, where a tile shows several feeds. */
  source?: string;
  /** The page's own read mark (the host always answers unread). */
  read: boolean;
  /** Marks the entry read and opens its link. */
  onOpen: () => void;
  /** Marks the entry read and shows it in the preview dialog. */
  onPreview: () => void;
  actions: readonly EntryAction[];
}

const PREVIEW_KEY = "p";

// The entry's text is a link for the keyboard and for screen readers; the
// whole row still opens on a click. Enter and Space open it as a click does;
// P previews it, as its preview button does (shown on hover and focus), and
// each action's letter runs it.
export function FeedEntry({ item, feedId, mode, feedUrl, source, read, onOpen, onPreview, actions }: FeedEntryProps) {
  const view = useMemo(() => entryView(item, mode, feedUrl), [item, mode, feedUrl]);
  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.altKey || event.ctrlKey || event.metaKey) return;
    const key = event.key.toLowerCase();
    const action = actions.find((candidate) => candidate.key.toLowerCase() === key);
    if (event.key === "Enter" || event.key === " ") {
      event.preventDefault();
      onOpen();
    } else if (key === PREVIEW_KEY) {
      event.preventDefault();
      onPreview();
    } else if (action) {
      event.preventDefault();
      action.run(item, feedId);
    }
  }
  // The row behind a button opens the entry on a click.
  const onButton = (run: () => void) => (event: MouseEvent) => {
    event.stopPropagation();
    run();
  };
  const shortcuts = ["P", ...actions.map((action) => action.key.toUpperCase())].join(" ");
  return (
    <li className={read || item.read ? "item read" : "item unread"} onClick={onOpen}>
      {view.picture ? (
        // The feed's own thumbnail loads at once, as it always has; a picture
        // taken from the content loads once the entry comes into view.
        <img
          className="item-thumbnail"
          src={view.picture}
          alt={view.title}
          loading={view.picture === item.thumbnail ? undefined : "lazy"}
        />
      ) : null}
      <div
        className="item-content"
        role="link"
        tabIndex={0}
        title={shownName(item.link)}
        aria-keyshortcuts={shortcuts}
        onKeyDown={onKeyDown}
      >
        {source === undefined ? null : (
          <span className="item-source">
            <bdi>{shownName(source)}</bdi>
          </span>
        )}
        <h4 className="item-title">
          <bdi>{view.title}</bdi>
        </h4>
        {view.excerpt ? (
          <p className="item-description">
            <bdi>{view.excerpt}</bdi>
          </p>
        ) : null}
        <span className="item-date">{feedDateText(item)}</span>
      </div>
      <button type="button" className="btn-preview" aria-label="Preview" title="Preview" onClick={onButton(onPreview)}>
        <svg viewBox="0 0 24 24" width="16" height="16" aria-hidden="true" focusable="false">
          <path d="M12 5C6.5 5 2.7 9.3 1.5 12c1.2 2.7 5 7 10.5 7s9.3-4.3 10.5-7C21.3 9.3 17.5 5 12 5zm0 11.5a4.5 4.5 0 1 1 0-9 4.5 4.5 0 0 1 0 9zm0-2.5a2 2 0 1 0 0-4 2 2 0 0 0 0 4z" />
        </svg>
      </button>
      {actions.length > 0 ? (
        <div className="item-actions">
          {actions.map((action) => (
            <button
              key={action.key}
              type="button"
              className="btn-entry-action"
              aria-keyshortcuts={action.key.toUpperCase()}
              onClick={onButton(() => action.run(item, feedId))}
            >
              {action.label}
            </button>
          ))}
        </div>
      ) : null}
    </li>
  );
}
