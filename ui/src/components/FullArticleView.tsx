import type { MouseEvent } from "react";
import type { ArticleState } from "../hooks/useFullArticle";

export const UNREDUCED_TEXT = "This page could not be reduced to an article";

/** What the preview's status line says of the full article: where it
 *  stands while it loads, or why there is none; "" once it is shown. */
export function articleStatusText(article: ArticleState): string {
  switch (article.state) {
    case "loading":
      return "Loading the full article…";
    case "reducing":
      return "Reducing…";
    case "unreduced":
      return UNREDUCED_TEXT;
    case "failed":
      return article.error;
    default:
      return "";
  }
}

export interface FullArticleViewProps {
  article: ArticleState;
  /** Takes over the activation of links in the article, as in the summary. */
  onContentClick: (event: MouseEvent<HTMLDivElement>) => void;
  /** Opens the entry in the browser, where there is no article to show. */
  onOpen: () => void;
}

/** The full article in the preview: its title, byline, site name and
 *  reading time over its sanitised HTML; where there is none, a way to the
 *  browser (the status line above says why). */
export default function FullArticleView({ article, onContentClick, onOpen }: FullArticleViewProps) {
  if (article.state === "unreduced" || article.state === "failed") {
    return (
      <div className="entry-preview-failure">
        <button type="button" className="btn-primary" onClick={onOpen}>
          Open in browser
        </button>
      </div>
    );
  }
  if (article.state !== "shown") return null;
  const { title, byline, siteName, readingMinutes, html } = article.article;
  // A site that signs its articles with its own name says it once.
  const names = [...new Set([byline, siteName].filter(Boolean))];
  return (
    <article className="entry-preview-article">
      {title ? (
        <h3 className="entry-preview-article-title">
          <bdi>{title}</bdi>
        </h3>
      ) : null}
      <p className="entry-preview-article-meta">
        {names.map((name) => (
          <span key={name}>
            <bdi>{name}</bdi>
            {" · "}
          </span>
        ))}
        {`${readingMinutes} min read`}
      </p>
      <div
        className="entry-preview-body"
        onClick={onContentClick}
        onAuxClick={onContentClick}
        dangerouslySetInnerHTML={{ __html: html }}
      />
    </article>
  );
}
