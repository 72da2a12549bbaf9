import { isWebAddress, resolveAddress } from "./addresses";

// Declared sizes of 1 or less mark tracking pixels, not pictures.
function isPixel(image: Element): boolean {
  return ["width", "height"].some((name) => {
    const declared = Number.parseFloat(image.getAttribute(name) ?? "");
    return Number.isFinite(declared) && declared <= 1;
  });
}

/**
 * The address of the first picture in an entry's HTML that can stand for
 * it: an `img` whose address resolves against `base` (the feed's address)
 * to http or https, and that is not a tracking pixel. Null when there is
 * none. The document is parsed inert, so nothing loads while it is read.
 */
export function firstContentPicture(html: string, base: string): string | null {
  if (!/<img/i.test(html)) return null;
  const doc = new DOMParser().parseFromString(html, "text/html");
  for (const image of doc.querySelectorAll("img")) {
    const source = image.getAttribute("src");
    if (!source || isPixel(image)) continue;
    const url = resolveAddress(source, base);
    if (url && isWebAddress(url)) return url.href;
  }
  return null;
}
