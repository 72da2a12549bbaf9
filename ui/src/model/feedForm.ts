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

// The WHATWG parser in the web view decides; it ignores surrounding spaces and
// accepts any scheme, and nothing is fetched to check the address.
function isAbsoluteUrl(text: string): boolean {
  try {
    new URL(text);
    return true;
  } catch {
    return false;
  }
}

/** What is wrong with a typed feed address, or null when it may be stored
 *  (trimmed). Every field that takes a feed address checks it here. */
export function feedAddressError(urlText: string): string | null {
  if (urlText.trim() === "") return "Please enter a feed URL";
  if (!isAbsoluteUrl(urlText)) return "Invalid URL format";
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
