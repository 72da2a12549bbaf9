import { describe, expect, it } from "vitest";
import type { Feed } from "./appData";
import { failedMembersText, mergeEntries } from "./combinedEntries";
import type { FeedItem } from "./feedItems";
import { feedEntry } from "../testing/feedEntries";

const feed = (id: string, title: string): Feed => ({ id, title, url: `https://${id}.test/rss` });

function item(id: string, pubDate: string): FeedItem {
  return feedEntry({ id: "", title: id, url: "https://x.test" }, 0, pubDate, { id, title: id, link: `https://x.test/${id}` });
}

describe("mergeEntries", () => {
  const news = feed("news", "News");
  const blog = feed("blog", "Blog");
  const bare = { ...feed("bare", ""), url: "https://bare.test/atom" };

  it.each([
    [
      "newest first across feeds",
      [
        { feed: news, items: [item("n1", "2024-03-05T10:00:00Z"), item("n2", "2024-03-01T00:00:00Z")] },
        { feed: blog, items: [item("b1", "2024-03-04T00:00:00+01:00"), item("b2", "2024-03-06T00:00:00Z")] },
      ],
      ["b2", "n1", "b1", "n2"],
    ],
    [
      "ties keep the members' order, then the feed's",
      [
        { feed: news, items: [item("n1", "2024-03-05T10:00:00Z"), item("n2", "2024-03-05T10:00:00Z")] },
        { feed: blog, items: [item("b1", "2024-03-05T11:00:00+01:00")] },
      ],
      ["n1", "n2", "b1"],
    ],
    [
      "undated entries after the dated ones, in feed order",
      [
        { feed: news, items: [item("n1", ""), item("n2", "2024-01-01T00:00:00Z")] },
        { feed: blog, items: [item("b1", "not a date"), item("b2", "1999-01-01T00:00:00Z")] },
        { feed: bare, items: [item("x1", "")] },
      ],
      ["n2", "b2", "n1", "b1", "x1"],
    ],
    ["no members", [], []],
  ])("%s", (_, members, order) => {
    expect(mergeEntries(members).map((entry) => entry.item.id)).toEqual(order);
  });

  it("names each entry's feed, by its address when it has no title", () => {
    const merged = mergeEntries([
      { feed: news, items: [item("n1", "2024-03-05T10:00:00Z")] },
      { feed: bare, items: [item("x1", "2024-03-06T10:00:00Z")] },
    ]);
    expect(merged.map(({ feedId, source }) => [feedId, source])).toEqual([
      ["bare", "https://bare.test/atom"],
      ["news", "News"],
    ]);
  });
});

it.each([
  [1, 12, "1 of 12 feeds could not be updated"],
  [2, 2, "2 of 2 feeds could not be updated"],
  [1, 1, "1 of 1 feed could not be updated"],
])("%i of %i failed", (failed, total, text) => {
  expect(failedMembersText(failed, total)).toBe(text);
});
