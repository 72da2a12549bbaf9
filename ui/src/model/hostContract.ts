// What the page relies on in the host's answers, each fact in one place. A
// host test reads this file and fails when the host's answers drift from it,
// so keep each list and text on the lines below in this form.

/** The keys of a FeedItem record, in the order the host writes them. */
export const FEED_ITEM_KEYS = [
  "id",
  "feedId",
  "title",
  "link",
  "description",
  "content",
  "author",
  "pubDate",
  "pubDateRaw",
  "thumbnail",
  "read",
] as const;

/** The keys of a StoredEntry record (the entry store's answers), in the order
 *  the host writes them: the FeedItem keys, then the stored entry's own. */
export const STORED_ENTRY_KEYS = [
  "id",
  "feedId",
  "title",
  "link",
  "description",
  "content",
  "author",
  "pubDate",
  "pubDateRaw",
  "thumbnail",
  "read",
  "key",
  "saved",
  "savedAt",
  "feedTitle",
  "current",
] as const;

/** The first keys of a MarketQuote row, in order; rows may carry more after them. */
export const MARKET_QUOTE_KEYS = ["symbol", "price", "change", "changePercent", "prevClose"] as const;

/** The keys a MarketQuote row carries after the first five, in order. Pages
 *  that do not know them ignore them; this one reads them when present. */
export const MARKET_QUOTE_EXTRA_KEYS = ["currency", "name", "time", "closes"] as const;

/** How load_app_data's failures begin when the stored text itself is unusable. */
export const UNREADABLE_DATA_ERROR_PREFIX = "Failed to read data: ";

/** The name export_file suggests in the save dialog; the host takes a file
 *  name only, without folders. */
export const OPML_EXPORT_NAME = "tavrin-feeds.opml";
