import { describe, expect, it } from "vitest";
import { answerNotice, readSavedEntries, readStoredArticle, readStoredEntry, readStoredFeeds } from "./entryStoreAnswers";
import type { StoredEntry } from "./storedEntries";

const stored: StoredEntry = {
  id: "e1",
  feedId: "feed-1",
  title: "One",
  link: "https://news.test/1",
  description: "<p>About one</p>",
  content: null,
  author: "Ann",
  pubDate: "2024-03-05T12:00:00Z",
  pubDateRaw: "Tue, 05 Mar 2024 12:00:00 GMT",
  thumbnail: null,
  read: true,
  key: "link:https://news.test/1",
  saved: true,
  savedAt: 1_709_640_000_000,
  feedTitle: "Example News",
  current: false,
};

describe("stored entries", () => {
  it("reads an entry of the documented shape as it is", () => {
    expect(readStoredEntry(JSON.parse(JSON.stringify(stored)))).toEqual(stored);
  });

  it.each([
    ["not an object", "entry", null],
    ["without a key", { ...stored, key: "" }, null],
    ["without a feed", { ...stored, feedId: 7 }, null],
    [
      "with fields of the wrong type",
      { ...stored, id: 3, title: null, description: 5, read: "yes", saved: 1, savedAt: "now", current: "true" },
      { ...stored, id: stored.key, title: "", description: null, read: false, saved: false, savedAt: null, current: false },
    ],
  ])("%s", (_, value, entry) => {
    expect(readStoredEntry(value)).toEqual(entry);
  });
});

describe("answers", () => {
  it("reads load_entries' feeds in order, leaving out broken feeds and entries", () => {
    const answer = {
      feeds: [
        { feedId: "feed-1", fetchedAt: 1_709_640_000_000, items: [stored, { title: "no key" }] },
        { fetchedAt: 5, items: [] },
        { feedId: "feed-2", fetchedAt: "yesterday", items: "none" },
      ],
    };
    expect(readStoredFeeds(answer)).toEqual([
      { feedId: "feed-1", fetchedAt: 1_709_640_000_000, items: [stored] },
      { feedId: "feed-2", fetchedAt: null, items: [] },
    ]);
  });

  it.each([undefined, null, [], "text", { feeds: {} }, { items: 3 }])("reads %j as nothing", (answer) => {
    expect(readStoredFeeds(answer)).toEqual([]);
    expect(readSavedEntries(answer)).toEqual([]);
    expect(answerNotice(answer)).toBeNull();
  });

  it.each([
    [{ notice: "Stored entries could not be read." }, "Stored entries could not be read."],
    [{ notice: "  " }, null],
    [{ notice: 5 }, null],
  ])("takes the notice of %j", (answer, notice) => {
    expect(answerNotice(answer)).toBe(notice);
  });
});

describe("load_article's answer", () => {
  it.each([
    ["a kept article", { article: { html: "<p>x</p>", text: "x", storedAt: 5 } }, { html: "<p>x</p>", text: "x", storedAt: 5 }],
    [
      "fields of the wrong type but the HTML",
      { article: { html: "<p>x</p>", text: 3, storedAt: "now" } },
      { html: "<p>x</p>", text: "", storedAt: null },
    ],
    ["none kept", { article: null }, null],
    ["an article without HTML", { article: { html: " ", text: "x", storedAt: 5 } }, null],
    ["an article that is no record", { article: "<p>x</p>" }, null],
    ["no answer", undefined, null],
  ])("reads %s", (_, answer, article) => {
    expect(readStoredArticle(answer)).toEqual(article);
  });
});
