// The feed dialog's rules for turning typed text into a Feed record.

import type { Feed } from "./appData";

export interface FeedPreset {
  title: string;
  url: string;
}

export const FEED_PRESETS: readonly FeedPreset[] = [
  { title: "Hacker News", url: "https://news.ycombinator.com/rss" },
  { title: "TechCrunch", url: "https://techcrunch.com/feed/" },
  { title: "The Verge", url: "https://www.theverge.com/rss/index.xml" },
];

/** Minutes between refreshes of a new feed, and of a stored one that holds
 *  no usable interval. */
export const FEED_REFRESH_MINUTES = 30;

export type FeedFormResult = { feed: Feed } | { error: string };

export const UNSUPPORTED_SCHEME_TEXT = "Only http and https feed addresses are supported";

// The WHATWG parser in the web view decides; it ignores surrounding spaces,
// and nothing is fetched to check the address. null when it does not parse.
function urlScheme(text: string): string | null {
  try {
    return new URL(text).protocol;
  } catch {
    return null;
  }
}

/** Whether `text` is an http or https address: the only feeds the host fetches. */
export function isWebAddress(text: string): boolean {
  const scheme = urlScheme(text);
  return scheme === "http:" || scheme === "https:";
}

/** What is wrong with a typed feed address, or null when it may be stored
 *  (trimmed). Every field that takes a feed address checks it here. */
export function feedAddressError(urlText: string): string | null {
  if (urlText.trim() === "") return "Please enter a feed URL";
  const scheme = urlScheme(urlText);
  if (scheme === null) return "Invalid URL format";
  // A javascript: or file: address would be stored as a feed and handed to
  // the host on every refresh.
  if (scheme !== "http:" && scheme !== "https:") return UNSUPPORTED_SCHEME_TEXT;
  return null;
}

/**
 * The new Feed for the typed URL and title, or the text to show instead. The
 * title falls back to the URL exactly as typed; the stored URL is trimmed.
 */
export function feedFromForm(urlText: string, titleText: string, now: number): FeedFormResult {
  const error = feedAddressError(urlText);
  if (error !== null) return { error };
  const url = urlText.trim();
  const title = titleText.trim() || urlText;
  return { feed: { id: `feed-${now}`, title, url, refreshInterval: FEED_REFRESH_MINUTES } };
}
