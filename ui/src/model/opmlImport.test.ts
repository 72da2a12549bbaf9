import fc from "fast-check";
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

describe("planFeedImport's properties", () => {
  const address = fc.oneof(
    fc.webUrl({ validSchemes: ["http", "https"] }),
    fc.webUrl({ validSchemes: ["ftp", "feed", "file"] }),
    fc.constantFrom("", "not a url", "javascript:alert(1)", " https://padded.example/rss "),
    fc.string(),
  );
  // Few distinct addresses, so repeats within a file and against the known
  // feeds are common.
  const addresses = fc.array(address, { minLength: 1, maxLength: 6 });
  const entries = addresses.chain((pool) =>
    fc.array(fc.record({ xmlUrl: fc.constantFrom(...pool), title: fc.string(), text: fc.string() }), { maxLength: 20 }),
  );
  const existingFeeds = fc.array(
    fc.record({ id: fc.oneof(fc.constantFrom("feed-1000", "feed-1001"), fc.string()), title: fc.string(), url: address }),
    { maxLength: 5 },
  );

  it("adds each new web address once, with a fresh id, and accounts for every outline", () => {
    fc.assert(
      fc.property(entries, existingFeeds, fc.integer({ min: 0, max: 2000 }), (outlines, existing, now) => {
        const plan = planFeedImport(outlines, existing, now);
        expect(plan.feeds.length + plan.alreadyPresent + plan.notWebAddress).toBe(outlines.length);

        const urls = plan.feeds.map((f) => f.url);
        const known = existing.map((f) => f.url.trim());
        expect(new Set(urls).size).toBe(urls.length);
        for (const url of urls) {
          expect(["http:", "https:"]).toContain(new URL(url).protocol);
          expect(url).toBe(url.trim());
          expect(known).not.toContain(url);
        }
        const ids = [...plan.feeds.map((f) => f.id), ...existing.map((f) => f.id)];
        expect(new Set(ids).size).toBe(new Set(existing.map((f) => f.id)).size + plan.feeds.length);
        // In file order: each new feed is the first outline with its address.
        const firsts = outlines.map((o) => o.xmlUrl.trim()).filter((url, i, all) => all.indexOf(url) === i);
        expect(urls).toEqual(firsts.filter((url) => urls.includes(url)));
      }),
    );
  });
});
