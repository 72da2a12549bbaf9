// A full article as the entry store keeps it with its entry: one HTML text
// and the readable text search finds it by. The store keeps no fields of
// its own for the title, byline and site name, so they go first in the HTML
// as its header: <header><h1>title</h1><p>byline</p><p>site</p></header>.
// No React.

import { sanitizeArticle } from "./articleHtml";
import { fragmentHtml } from "./entryHtml";
import { oneLine, readingMinutes, type FullArticle } from "./fullArticle";
import type { KeptArticle } from "./storedEntries";

/** The article in the form the store keeps. */
export function keptArticle(article: FullArticle): KeptArticle {
  const header = document.createElement("header");
  for (const [tag, text] of [
    ["h1", article.title],
    ["p", article.byline],
    ["p", article.siteName],
  ]) {
    const element = document.createElement(tag);
    element.textContent = text;
    header.append(element);
  }
  return { html: header.outerHTML + article.html, text: article.text };
}

/**
 * The article back from what the store kept. The HTML is parsed into a
 * document of its own (nothing in it runs or loads there) and goes through
 * the preview's sanitiser again (its addresses are absolute; `base`, the
 * entry's link, only stands in for any that are not), since the store's
 * answer is shown as it is. A text without the header is all body.
 */
export async function articleFromKept(kept: KeptArticle, base: string): Promise<FullArticle> {
  const body = new DOMParser().parseFromString(kept.html, "text/html").body;
  const first = body.firstElementChild;
  let fields = ["", "", ""];
  if (first?.localName === "header") {
    const texts = (selector: string) => oneLine(first.querySelector(selector)?.textContent);
    fields = [texts("h1"), texts("p:nth-of-type(1)"), texts("p:nth-of-type(2)")];
    first.remove();
  }
  const [title, byline, siteName] = fields;
  return {
    title,
    byline,
    siteName,
    readingMinutes: readingMinutes(kept.text),
    html: fragmentHtml(await sanitizeArticle(body, base)),
    text: kept.text,
  };
}
