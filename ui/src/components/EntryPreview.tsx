import { useEffect, useMemo, useRef, useState, type KeyboardEvent, type MouseEvent, type RefObject } from "react";
import { createPortal } from "react-dom";
import type { Feed } from "../model/appData";
import { sanitizeEntryHtml } from "../model/entryHtml";
import { feedDateText, type FeedItem } from "../model/feedItems";
import { htmlToText, shownName } from "../model/htmlText";
import { storeKey } from "../model/storingEntries";
import { useEntrySaved } from "../hooks/useEntryState";
import { useFullArticle } from "../hooks/useFullArticle";
import { useOpenLink } from "../hooks/useOpenLink";
import { saveLabel } from "../tiles/entryList/saveAction";
import Dialog from "./Dialog";
import FullArticleView, { articleStatusText } from "./FullArticleView";

export interface EntryPreviewProps {
  item: FeedItem;
  /** The entry's feed: its name for the source line, its address for
   *  relative addresses in the content. */
  feed: Feed;
  /** Opens the entry in the browser; the dialog closes itself after. */
  onOpen: () => void;
  onClose: () => void;
  /** Shows the full article at once (the tile is set to open entries as
   *  full articles) rather than the summary. */
  fullArticle?: boolean;
}

/** Switches between the summary and the full article while the preview is
 *  open, as its button does. */
const ARTICLE_KEY = "f";

// Tiles sit in transformed grid cells, where a fixed overlay would be
// clipped to the cell, so the dialog is drawn at the end of the body. While
// it is open everything else in the body is inert, and focus goes back to
// where it was (the entry or its preview button) once it closes.
function usePageInertBehind(layer: RefObject<HTMLDivElement | null>) {
  const [opener] = useState(() =>
    document.activeElement instanceof HTMLElement ? document.activeElement : null,
  );
  useEffect(() => {
    const madeInert = Array.from(document.body.children).filter(
      (element) => element !== layer.current && !element.hasAttribute("inert"),
    );
    for (const element of madeInert) element.setAttribute("inert", "");
    return () => {
      for (const element of madeInert) element.removeAttribute("inert");
      opener?.focus();
    };
  }, [layer, opener]);
}

/**
 * A look at one entry without leaving the app: its title, source feed and
 * date, and its content (else its description) as sanitised HTML, or the
 * full article its link leads to; a button that saves it for later (or
 * takes it out of the saved ones). Links in the content open in the default
 * browser through the host, never in the app's own view.
 */
export default function EntryPreview({ item, feed, onOpen, onClose, fullArticle = false }: EntryPreviewProps) {
  const layer = useRef<HTMLDivElement>(null);
  usePageInertBehind(layer);
  const openLink = useOpenLink();
  const entry = useMemo(() => ({ feedId: feed.id, item }), [feed.id, item]);
  const { saved, setSaved } = useEntrySaved(entry);
  const article = useFullArticle({ feedId: feed.id, key: storeKey(item) }, item.link, fullArticle);
  const status = article.shown ? articleStatusText(article.article) : "";
  const articleFailed = article.shown && (article.article.state === "failed" || article.article.state === "unreduced");
  const title = useMemo(() => htmlToText(item.title), [item.title]);
  const body = useMemo(
    () => sanitizeEntryHtml(item.content || item.description || "", feed.url),
    [item.content, item.description, feed.url],
  );

  // Every activation of a link inside the content (click, Enter, middle
  // click) is taken over: the address goes to the browser, the view stays.
  function onContentClick(event: MouseEvent<HTMLDivElement>) {
    const link = (event.target as Element).closest("a");
    if (!link) return;
    event.preventDefault();
    const href = link.getAttribute("href");
    if (event.type === "click" && href) openLink(href);
  }

  function onKeyDown(event: KeyboardEvent<HTMLDivElement>) {
    if (event.altKey || event.ctrlKey || event.metaKey || event.key.toLowerCase() !== ARTICLE_KEY) return;
    event.preventDefault();
    article.toggle();
  }

  function openAndClose() {
    onOpen();
    onClose();
  }

  return createPortal(
    <div ref={layer} className="entry-preview-layer" onKeyDown={onKeyDown}>
      <Dialog frame="entry-preview" title={<bdi>{title || "Preview"}</bdi>} onClose={onClose}>
        <p className="entry-preview-source">
          <bdi>{shownName(feed.title)}</bdi>
          {" · "}
          <span className="entry-preview-date">{feedDateText(item)}</span>
        </p>
        {/* Always there, so what it comes to say is announced. */}
        <p className={articleFailed ? "entry-preview-status error-message" : "entry-preview-status"} role="status">
          {status}
        </p>
        {article.shown ? (
          <FullArticleView article={article.article} onContentClick={onContentClick} onOpen={openAndClose} />
        ) : body ? (
          <div
            className="entry-preview-body"
            onClick={onContentClick}
            onAuxClick={onContentClick}
            dangerouslySetInnerHTML={{ __html: body }}
          />
        ) : (
          <p className="entry-preview-empty">This entry has no text to preview.</p>
        )}
        <div className="entry-preview-actions">
          <button type="button" className="btn-secondary" onClick={() => setSaved(entry, !saved)}>
            {saveLabel(saved)}
          </button>
          <button
            type="button"
            className="btn-secondary"
            disabled={!item.link}
            aria-keyshortcuts="F"
            onClick={article.toggle}
          >
            {article.shown ? "Back to summary" : "Full article"}
          </button>
          {/* Where the article failed, its own button stands beside the reason. */}
          {articleFailed ? null : (
            <button type="button" className="btn-primary" disabled={!item.link} onClick={openAndClose}>
              Open in browser
            </button>
          )}
        </div>
      </Dialog>
    </div>,
    document.body,
  );
}
