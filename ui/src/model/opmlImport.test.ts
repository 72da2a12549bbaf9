import { describe, expect, it } from "vitest";
import type { Feed } from "./appData";
import type { OpmlEntry } from "./opml";
import { exportResultText, importResultText, planFeedImport } from "./opmlImport";

const entry = (xmlUrl: string, title = "", text = ""): OpmlEntry => ({ xmlUrl, title, text });
const feed = (id: string, url: string): Feed => ({ id, title: id, url, refreshInterval: 30 });

describe("planFeedImport", () => {
  it("makes feeds as the form does, skipping known addresses and non-web ones", () => {
    const existing = [feed("feed-1000", " https://known.example/rss "), feed("feed-1001", "x")];
    const plan = planFeedImport(
      [
        entry(" https://a.example/rss ", "  A title ", "A text"),
        entry("https://b.example/rss", "", " B text "),
        entry("http://c.example/rss"),
        entry("https://known.example/rss", "Known again"),
        entry("https://a.example/rss", "A twice"),
        entry("feed://d.example/rss"),
        entry("javascript:alert(1)"),
        entry("not a url"),
        entry(""),
        entry("https://e.example/rss", "Caf&eacute; &amp;#8212;"),
      ],
      existing,
      1000,
    );
    expect(plan.feeds).toEqual([
      { id: "feed-1002", title: "A title", url: "https://a.example/rss", refreshInterval: 30 },
      { id: "feed-1003", title: "B text", url: "https://b.example/rss", refreshInterval: 30 },
      { id: "feed-1004", title: "http://c.example/rss", url: "http://c.example/rss", refreshInterval: 30 },
      { id: "feed-1005", title: "Café &#8212;", url: "https://e.example/rss", refreshInterval: 30 },
    ]);
    expect(Object.keys(plan.feeds[0])).toEqual(["id", "title", "url", "refreshInterval"]);
    expect(plan.alreadyPresent).toBe(2);
    expect(plan.notWebAddress).toBe(4);
  });

  it("gives 5,000 feeds made in one millisecond distinct ids", () => {
    const entries = Array.from({ length: 5000 }, (_, i) => entry(`https://site${i}.example/rss`));
    const ids = planFeedImport(entries, [], 42).feeds.map((f) => f.id);
    expect(new Set(ids).size).toBe(5000);
  });
});

describe("result lines", () => {
  const feeds = (n: number) => Array.from({ length: n }, (_, i) => feed(`feed-${i}`, `u${i}`));
  it.each([
    [12, 3, 1, "Imported 12 feeds; skipped 3 already present, 1 not a web address"],
    [12, 0, 0, "Imported 12 feeds"],
    [1, 2, 0, "Imported 1 feed; skipped 2 already present"],
    [0, 0, 5, "Imported 0 feeds; skipped 5 not a web address"],
  ])("%i imported, %i present, %i not web", (imported, alreadyPresent, notWebAddress, text) => {
    expect(importResultText({ feeds: feeds(imported), alreadyPresent, notWebAddress })).toBe(text);
  });

  it("names the exported file", () => {
    expect(exportResultText(12, "/home/sam/tavrin-feeds.opml")).toBe(
      "Exported 12 feeds to /home/sam/tavrin-feeds.opml",
    );
    expect(exportResultText(1, "/tmp/a.opml")).toBe("Exported 1 feed to /tmp/a.opml");
  });
});
