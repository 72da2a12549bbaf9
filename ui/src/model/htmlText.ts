// The text a reader sees in a feed's title or description. Feeds write HTML
// in both (RSS practice, Atom's "html" type) and the record does not say
// which type a text had, so every text is read as HTML. DOMParser builds an
// inert document: no script runs and no picture loads while we read it.

const DROPPED_WITH_TEXT = "script, style, noscript, template";

/** Character references decoded, tags dropped (script and style with their
 *  text), runs of white space collapsed to one space, ends trimmed. */
export function htmlToText(html: string): string {
  if (!/[<&]/.test(html)) return collapseWhiteSpace(html);
  const doc = new DOMParser().parseFromString(html, "text/html");
  for (const element of doc.querySelectorAll(DROPPED_WITH_TEXT)) element.remove();
  return collapseWhiteSpace(doc.body?.textContent ?? "");
}

function collapseWhiteSpace(text: string): string {
  return text.replace(/\s+/g, " ").trim();
}
