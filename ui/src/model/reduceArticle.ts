// A linked page reduced to its article for the preview: Mozilla's
// Readability (Firefox's Reader View) finds the article, the preview's own
// sanitiser keeps what may be shown. No React, no host.
//
// The page is parsed by DOMParser into a document of its own: no script of
// it runs and no picture loads there. That document's base address is the
// app's own, so a <base> naming the page's address goes in first; the page's
// Content-Security-Policy (`base-uri 'none'`) holds for the page's document
// only, and WebKit applies a <base> in a parsed one (bench/article_bench.py
// checks the addresses in the real window).
//
// Workers have no DOMParser, and the policy refuses the blob: script one
// would need, so the work stays on the page's thread: it hands the thread
// back between parsing, reducing and sanitising (and within sanitising), so
// no step holds a frame longer than it must.

import { Readability, isProbablyReaderable } from "@mozilla/readability";
import { isWebAddress, resolveAddress } from "./addresses";
import { nextTask, sanitizeArticle } from "./articleHtml";
import { fragmentHtml } from "./entryHtml";
import { oneLine, readableText, readingMinutes, type FullArticle } from "./fullArticle";

/** The address the page's relative ones resolve against: its own <base>
 *  when that names a web address, else the address that answered. */
function pageBase(doc: Document, finalUrl: string): string {
  const declared = doc.querySelector("base[href]")?.getAttribute("href");
  const url = declared ? resolveAddress(declared, finalUrl) : null;
  return url && isWebAddress(url) ? url.href : finalUrl;
}

/** Points the parsed document's base at `base`, in place of any it has. */
function setBase(doc: Document, base: string): void {
  for (const element of doc.querySelectorAll("base")) element.remove();
  const element = doc.createElement("base");
  element.setAttribute("href", base);
  doc.head.prepend(element);
}

/**
 * The article of a page (`html` as fetched from `finalUrl`, the address that
 * answered after redirects): its title, byline, site name, reading time, its
 * HTML sanitised as the preview's content is with every address absolute,
 * and its readable text. Null when the page does not read as an article
 * (Readability's own test, as Firefox offers Reader View: a sign-in page, a
 * list of links) or nothing readable is left of it.
 */
export async function reduceArticle(html: string, finalUrl: string): Promise<FullArticle | null> {
  const doc = new DOMParser().parseFromString(html, "text/html");
  const base = pageBase(doc, finalUrl);
  setBase(doc, base);
  await nextTask();

  // Before parse(), which takes the document apart.
  if (!isProbablyReaderable(doc)) return null;
  // The article as the element Readability built, not as text to parse again.
  const reduced = new Readability<Element>(doc, { serializer: (element) => element as Element }).parse();
  if (!reduced?.content) return null;
  await nextTask();

  const fragment = await sanitizeArticle(reduced.content, base);
  const text = readableText(fragment);
  if (text === "") return null;
  return {
    title: oneLine(reduced.title),
    byline: oneLine(reduced.byline),
    siteName: oneLine(reduced.siteName),
    readingMinutes: readingMinutes(text),
    html: fragmentHtml(fragment),
    text,
  };
}
