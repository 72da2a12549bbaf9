// Reading and writing OPML subscription lists, the format every feed reader
// exchanges its feeds in. The browser's own XML parser and serializer do the
// XML; this module only knows where OPML keeps its feeds. No React here.

import type { Feed } from "./appData";

/** A top-level outline that holds feeds rather than naming one. */
export interface OpmlFolder {
  title: string;
  text: string;
}

/** One outline that names a feed, with its attributes as the file gives them. */
export interface OpmlEntry {
  xmlUrl: string;
  title: string;
  text: string;
  /** The top-level folder it sits in at any depth (one object per folder);
   *  null outside any folder. */
  folder: OpmlFolder | null;
}

/** The encoding a file's bytes are in, the way a browser reads an XML file. */
function sniffEncoding(bytes: Uint8Array): string {
  if (bytes[0] === 0xef && bytes[1] === 0xbb && bytes[2] === 0xbf) return "utf-8";
  if (bytes[0] === 0xfe && bytes[1] === 0xff) return "utf-16be";
  if (bytes[0] === 0xff && bytes[1] === 0xfe) return "utf-16le";
  // The declaration is ASCII in every encoding a file without a BOM can use.
  const head = String.fromCharCode(...bytes.subarray(0, 512));
  const declared = /^\s*<\?xml\s[^>]*?\bencoding\s*=\s*["']([A-Za-z][\w.:-]*)["']/.exec(head);
  if (declared) {
    try {
      const encoding = new TextDecoder(declared[1]).encoding;
      // Bytes that spell the declaration in ASCII cannot be UTF-16.
      if (!encoding.startsWith("utf-16")) return encoding;
    } catch {
      // An unknown label: fall back to UTF-8 as browsers do.
    }
  }
  return "utf-8";
}

/**
 * The text of an XML file's bytes: by its byte order mark, else by the
 * encoding its declaration names (ISO-8859-1 reads as windows-1252, as in
 * browsers), else as UTF-8. Bytes that do not decode become U+FFFD.
 */
export function decodeXmlBytes(bytes: Uint8Array): string {
  return new TextDecoder(sniffEncoding(bytes)).decode(bytes);
}

/** Bytes from the host's base64 answer. */
export function bytesFromBase64(base64: string): Uint8Array {
  const binary = atob(base64);
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

// Some readers spell the attribute in other letter cases (xmlurl, xmlURL).
function attribute(element: Element, name: string): string | null {
  const exact = element.getAttribute(name);
  if (exact !== null) return exact;
  const lower = name.toLowerCase();
  for (const attr of Array.from(element.attributes)) {
    if (attr.name.toLowerCase() === lower) return attr.value;
  }
  return null;
}

// The outermost outline around `outline` that names no feed itself: the
// folder it belongs to, however deep it sits. Folders inside a feed's outline
// do not count.
function topFolder(outline: Element): Element | null {
  let folder: Element | null = null;
  for (let up = outline.parentElement; up?.localName === "outline"; up = up.parentElement) {
    folder = attribute(up, "xmlUrl") === null ? up : null;
  }
  return folder;
}

/**
 * Every outline that carries an `xmlUrl`, at any depth, in document order,
 * each with its top-level folder (deeper folders are flattened into it).
 * Null when the text is not XML or its root element is not `opml`.
 * Attribute values come as the XML parser gives them: entities resolved, not
 * trimmed.
 */
export function readOpml(text: string): OpmlEntry[] | null {
  const doc = new DOMParser().parseFromString(text, "application/xml");
  if (doc.getElementsByTagName("parsererror").length > 0) return null;
  const root = doc.documentElement;
  if (!root || root.localName !== "opml") return null;
  const entries: OpmlEntry[] = [];
  const folders = new Map<Element, OpmlFolder>();
  const folderOf = (element: Element | null): OpmlFolder | null => {
    if (!element) return null;
    let folder = folders.get(element);
    if (!folder) {
      folder = { title: attribute(element, "title") ?? "", text: attribute(element, "text") ?? "" };
      folders.set(element, folder);
    }
    return folder;
  };
  // A type selector without a namespace prefix matches in any namespace.
  for (const outline of Array.from(root.querySelectorAll("outline"))) {
    const xmlUrl = attribute(outline, "xmlUrl");
    if (xmlUrl === null) continue;
    entries.push({
      xmlUrl,
      title: attribute(outline, "title") ?? "",
      text: attribute(outline, "text") ?? "",
      folder: folderOf(topFolder(outline)),
    });
  }
  return entries;
}

// Characters XML 1.0 cannot carry at all; a hand-edited title may hold them.
// eslint-disable-next-line no-control-regex -- matching control characters is the point
const NOT_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

function xmlSafe(value: unknown): string {
  return (typeof value === "string" ? value : String(value ?? "")).replace(NOT_XML, "");
}

/** What an export lists: folders of feeds first, then feeds on their own. */
export interface SubscriptionList {
  folders: readonly { name: string; feeds: readonly Feed[] }[];
  feeds: readonly Feed[];
}

/**
 * An OPML 2.0 document (UTF-8, with its declaration) dated `created`: one
 * folder outline per folder holding an `rss` outline per feed, then an `rss`
 * outline per feed outside any folder, each in the list's order.
 */
export function writeOpml(list: SubscriptionList, created: Date): string {
  const doc = document.implementation.createDocument(null, "opml", null);
  const opml = doc.documentElement;
  opml.setAttribute("version", "2.0");
  const add = (parent: Element, name: string, depth: number): Element => {
    parent.appendChild(doc.createTextNode(`\n${"  ".repeat(depth)}`));
    return parent.appendChild(doc.createElement(name));
  };
  const close = (parent: Element, depth: number) =>
    parent.appendChild(doc.createTextNode(`\n${"  ".repeat(depth)}`));
  const addFeed = (parent: Element, feed: Feed, depth: number) => {
    const outline = add(parent, "outline", depth);
    const title = xmlSafe(feed.title);
    outline.setAttribute("type", "rss");
    outline.setAttribute("text", title);
    outline.setAttribute("title", title);
    outline.setAttribute("xmlUrl", xmlSafe(feed.url));
  };
  const head = add(opml, "head", 1);
  add(head, "title", 2).textContent = "Tavrin RSS feeds";
  add(head, "dateCreated", 2).textContent = created.toUTCString();
  close(head, 1);
  const body = add(opml, "body", 1);
  for (const folder of list.folders) {
    const outline = add(body, "outline", 2);
    const name = xmlSafe(folder.name);
    outline.setAttribute("text", name);
    outline.setAttribute("title", name);
    for (const feed of folder.feeds) addFeed(outline, feed, 3);
    close(outline, 2);
  }
  for (const feed of list.feeds) addFeed(body, feed, 2);
  close(body, 1);
  opml.appendChild(doc.createTextNode("\n"));
  return `<?xml version="1.0" encoding="UTF-8"?>\n${new XMLSerializer().serializeToString(doc)}\n`;
}
