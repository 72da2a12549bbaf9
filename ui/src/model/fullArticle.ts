// An entry's linked page as the preview shows it in full: reduced to its
// article (model/reduceArticle.ts) or kept from an earlier reduction
// (model/keptArticle.ts). No React.

import { shownName } from "./htmlText";

export interface FullArticle {
  /** The article's own title, byline and site name as the page gives
   *  them, white space collapsed; "" for any it lacks. */
  title: string;
  byline: string;
  siteName: string;
  readingMinutes: number;
  /** Sanitised as the preview's content is (model/entryHtml.ts), every
   *  address absolute. */
  html: string;
  /** The readable text, a line per block: what search finds the entry by. */
  text: string;
}

/** Words a minute the reading time counts on. */
const WORDS_PER_MINUTE = 200;

/** Whole minutes to read `text`, at least one. */
export function readingMinutes(text: string): number {
  const words = text.split(/\s+/).filter(Boolean).length;
  return Math.max(1, Math.round(words / WORDS_PER_MINUTE));
}

// Elements whose text stands apart from what comes before and after.
const BLOCKS = new Set([
  "address", "article", "aside", "blockquote", "br", "caption", "dd", "details", "div", "dl", "dt",
  "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "li", "main",
  "nav", "ol", "p", "pre", "section", "summary", "table", "td", "th", "tr", "ul",
]);

const END_OF_BLOCK = null;

/** The text under `root`, a line per block, white space within a line
 *  collapsed: "<p>a</p><p>b</p>" reads "a\nb", where textContent runs the
 *  two words together. Walked without recursion, as pages nest deeply. */
export function readableText(root: Node): string {
  const parts: string[] = [];
  const pending: (Node | typeof END_OF_BLOCK)[] = [root];
  for (let node = pending.pop(); node !== undefined; node = pending.pop()) {
    if (node === END_OF_BLOCK) {
      parts.push("\n");
      continue;
    }
    if (node.nodeType === Node.TEXT_NODE) {
      // Line breaks in the source are white space like any other.
      parts.push((node as Text).data.replace(/\s+/g, " "));
      continue;
    }
    if (node.nodeType === Node.ELEMENT_NODE && BLOCKS.has((node as Element).localName)) {
      parts.push("\n");
      pending.push(END_OF_BLOCK);
    }
    for (let child = node.lastChild; child; child = child.previousSibling) pending.push(child);
  }
  return parts
    .join("")
    .split("\n")
    .map((line) => line.replace(/ +/g, " ").trim())
    .filter(Boolean)
    .join("\n");
}

/** A name or title from the page as the preview shows it: one line,
 *  without bidirectional controls. */
export function oneLine(text: string | null | undefined): string {
  return shownName(text ?? "").replace(/\s+/g, " ").trim();
}
