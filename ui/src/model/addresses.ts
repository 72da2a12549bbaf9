// Addresses read the way a browser reads them: those found inside a feed's
// HTML, against the feed's own page, and the web addresses the page accepts.

/** `reference` resolved against `base` (an absolute `reference` stands on
 *  its own); null when it is no address. */
export function resolveAddress(reference: string, base: string): URL | null {
  try {
    return new URL(reference.trim(), base);
  } catch {
    try {
      return new URL(reference.trim());
    } catch {
      return null;
    }
  }
}

/** Whether the address is a web (http or https) one: the only kind the page
 *  loads pictures from or imports as a feed. */
export function isWebAddress(url: URL): boolean {
  return url.protocol === "http:" || url.protocol === "https:";
}
