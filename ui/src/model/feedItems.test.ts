import { describe, expect, it } from "vitest";
import { descriptionExcerpt, entryView, feedDateText, type FeedItem } from "./feedItems";

describe("descriptionExcerpt", () => {
  const long = "x".repeat(400);
  const markup = `<p>${"a".repeat(200)}</p>`;

  it.each([
    ["a short text still ends in dots", "twenty characters ok", "twenty characters ok..."],
    ["a long text is cut to 150 units", long, `${"x".repeat(150)}...`],
    ["markup counts as text", markup, `<p>${"a".repeat(147)}...`],
    ["exactly 150 units stay whole", "y".repeat(150), `${"y".repeat(150)}...`],
    ["a cut never splits a surrogate pair", `${"z".repeat(149)}😀tail`, `${"z".repeat(149)}...`],
  ])("%s", (_, description, expected) => {
    expect(descriptionExcerpt(description)).toBe(expected);
  });
});

describe("feedDateText", () => {
  const iso = (date: Date) => date.toISOString();

  it.each([
    ["a readable date", "2024-03-05T08:30:00Z", "Tue, 05 Mar 2024", "2024-03-05T08:30:00.000Z"],
    ["an unreadable date shows the raw text", "not a date", "5 März 2024", "5 März 2024"],
    ["no usable text at all", "garbage", "", "Date unavailable"],
    ["a null raw text", "", null, "Date unavailable"],
  ])("%s", (_, pubDate, pubDateRaw, expected) => {
    expect(feedDateText({ pubDate, pubDateRaw }, iso)).toBe(expected);
  });

  it("shows the local calendar date without the time of day", () => {
    const local = new Date(2024, 2, 5, 23, 59);
    expect(feedDateText({ pubDate: local.toISOString(), pubDateRaw: null })).toBe(
      new Date(2024, 2, 5).toLocaleDateString(),
    );
  });

  it("falls back when the formatter throws", () => {
    const failing = () => {
      throw new RangeError("bad date");
    };
    expect(feedDateText({ pubDate: "2024-03-05T08:30:00Z", pubDateRaw: "raw" }, failing)).toBe("raw");
  });
});

describe("entryView", () => {
  const item: FeedItem = {
    id: "i",
    feedId: "f",
    title: "AT&amp;T <b>news</b>",
    link: "https://news.test/1",
    description: '<p>Apple <a href="/x">today</a> announced</p><img src="/d.jpg">',
    content: '<img src="/pixel.gif" width="1"><img src="img/c.jpg">',
    author: null,
    pubDate: "",
    pubDateRaw: null,
    thumbnail: null,
    read: false,
  };
  const FEED = "https://news.test/feeds/rss";

  it.each([
    ["detailed: the text of title and description", "detailed", {}, "Apple today announced..."],
    ["detailed: a description with no text gives no excerpt", "detailed", { description: '<img src="/d.jpg">' }, null],
    ["compact: no excerpt", "compact", {}, null],
  ])("%s", (_, mode, changes, excerpt) => {
    const view = entryView({ ...item, ...changes }, mode, FEED);
    expect(view).toEqual({ title: "AT&T news", excerpt, picture: null });
  });

  it.each([
    ["the thumbnail first", { thumbnail: "https://cdn.test/t.jpg" }, "https://cdn.test/t.jpg"],
    ["else the content's first picture", {}, "https://news.test/feeds/img/c.jpg"],
    ["else the description's", { content: null }, "https://news.test/d.jpg"],
    ["else none", { content: null, description: "words" }, null],
  ])("image focus shows %s", (_, changes, picture) => {
    expect(entryView({ ...item, ...changes }, "image-focus", FEED).picture).toBe(picture);
  });
});
