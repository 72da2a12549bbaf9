import DOMPurify from "dompurify";
import { isWebAddress, resolveAddress } from "./addresses";

// What an entry's content may keep in the preview: text structure, links and
// pictures. Nothing that runs, submits, embeds, plays or styles: no
// scripts, frames, objects, forms, media, SVG or MathML, no style sheets or
// style attributes (and so no CSS url()), no event attributes. Ids, classes
// and names are dropped too, so the content cannot reach into the page's
// own styles or elements.
const ALLOWED_TAGS = [
  "a", "abbr", "article", "aside", "b", "bdi", "bdo", "blockquote", "br", "caption", "cite",
  "code", "col", "colgroup", "dd", "del", "details", "dfn", "div", "dl", "dt", "em",
  "figcaption", "figure", "footer", "h1", "h2", "h3", "h4", "h5", "h6", "header", "hr", "i",
  "img", "ins", "kbd", "li", "mark", "ol", "p", "pre", "q", "rp", "rt", "ruby", "s", "samp",
  "section", "small", "span", "strong", "sub", "summary", "sup", "table", "tbody", "td",
  "tfoot", "th", "thead", "time", "tr", "u", "ul", "var", "wbr",
];
const ALLOWED_ATTR = [
  "href", "src", "alt", "width", "height", "colspan", "rowspan", "scope", "datetime", "dir",
  "lang", "open", "start", "reversed",
];

// Dropped with their text, beyond DOMPurify's own list (scripts, styles,
// frames, media): a form's labels and a control's captions read as stray
// words once the controls are gone.
const DROPPED_WITH_TEXT = ["form", "button", "select", "textarea", "datalist"];

// Schemes a link in the content keeps: what the link opener hands over.
const LINK_SCHEMES = new Set(["http:", "https:", "mailto:", "tel:"]);

// An empty address would resolve to the feed's own: it is no address.
function addressIn(element: Element, attribute: string, base: string): URL | null {
  const reference = element.getAttribute(attribute)?.trim();
  return reference ? resolveAddress(reference, base) : null;
}

/**
 * An entry's content or description (or a block of a page reduced to its
 * article, as nodes of another document) as nodes of the page's document:
 * sanitised by DOMPurify to the tags and
 * attributes above, forms and controls gone with their text; link and
 * picture addresses resolved against `base` (the feed's address, or the
 * page's). Links keep only web, mail and telephone addresses; pictures load
 * over http or https only, lazily and without a referrer, and any other
 * picture is dropped. Null when the text cannot be parsed at all.
 */
export function sanitizeEntryFragment(html: string | Node, base: string): DocumentFragment | null {
  const fragment = DOMPurify.sanitize(html, {
    ALLOWED_TAGS,
    ALLOWED_ATTR,
    ALLOW_DATA_ATTR: false,
    ALLOW_ARIA_ATTR: false,
    ADD_FORBID_CONTENTS: DROPPED_WITH_TEXT,
    RETURN_DOM_FRAGMENT: true,
  });
  if (!fragment) return null;
  for (const link of fragment.querySelectorAll("a")) {
    const url = addressIn(link, "href", base);
    if (url && LINK_SCHEMES.has(url.protocol)) {
      link.setAttribute("href", url.href);
    } else {
      link.removeAttribute("href");
    }
  }
  for (const image of fragment.querySelectorAll("img")) {
    const url = addressIn(image, "src", base);
    if (!url || !isWebAddress(url)) {
      image.remove();
      continue;
    }
    image.setAttribute("src", url.href);
    image.setAttribute("loading", "lazy");
    image.setAttribute("referrerpolicy", "no-referrer");
  }
  return fragment;
}

/** The nodes as HTML text; they move out of `fragment`. */
export function fragmentHtml(fragment: DocumentFragment): string {
  const holder = document.createElement("div");
  holder.append(fragment);
  return holder.innerHTML;
}

/** `sanitizeEntryFragment` as HTML text the preview sets; "" when nothing
 *  can be shown. */
export function sanitizeEntryHtml(html: string, base: string): string {
  const fragment = sanitizeEntryFragment(html, base);
  return fragment ? fragmentHtml(fragment) : "";
}
