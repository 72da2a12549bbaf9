// The text a reader sees in a feed's title or description. Feeds write HTML
// in both (RSS practice, Atom's "html" type) and the record does not say
// which type a text had, so every text is read as HTML. DOMParser builds an
// inert document: no script runs and no picture loads while we read it.

const DROPPED_WITH_TEXT = "script, style, noscript, template";

// Embeddings, overrides and isolates (U+202A–U+202E, U+2066–U+2069): in a
// text from outside they can turn what follows around, so that a title
// "Invoice \u202Egpj.exe" reads "Invoice exe.jpg". Shown texts never keep
// them; the page isolates each shown text instead.
const BIDI_CONTROLS = /[\u202A-\u202E\u2066-\u2069]/g;

/** A name or address from outside (a feed's title, a link shown as a
 *  tooltip) as the page shows it: without bidirectional controls. It is not
 *  HTML, so nothing else changes. */
export function shownName(text: string): string {
  return text.replace(BIDI_CONTROLS, "");
}

/** The text an entry's title or description shows: character references
 *  decoded, tags dropped (script and style with their text), bidirectional
 *  controls removed, runs of white space collapsed to one space, ends
 *  trimmed. Whatever matches against what the reader sees uses this text. */
export function htmlToText(html: string): string {
  if (!/[<&]/.test(html)) return collapseWhiteSpace(shownName(html));
  const doc = new DOMParser().parseFromString(html, "text/html");
  for (const element of doc.querySelectorAll(DROPPED_WITH_TEXT)) element.remove();
  return collapseWhiteSpace(shownName(doc.body?.textContent ?? ""));
}

function collapseWhiteSpace(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}
