import type { Feed } from "../model/appData";
import type { FeedItem } from "../model/feedItems";

/** Entry `n` of `feed` as the host answers it: titled and linked after the
 *  feed, dated `pubDate`, with nothing else. */
export function feedEntry(
  feed: Pick<Feed, "id" | "title" | "url">,
  n: number,
  pubDate: string,
  changes: Partial<FeedItem> = {},
): FeedItem {
  return {
    id: `${feed.id}-${n}`,
    feedId: feed.id,
    title: `${feed.title} ${n}`,
    link: `${feed.url}/${n}`,
    description: null,
    content: null,
    author: null,
    pubDate,
    pubDateRaw: null,
    thumbnail: null,
    read: false,
    ...changes,
  };
}
