// Addresses found inside a feed's HTML, read the way a browser would read
// them on the feed's own page.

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

/** Whether the address is one the page may load a picture from. */
export function isWebAddress(url: URL): boolean {
  return url.protocol === "http:" || url.protocol === "https:";
}
