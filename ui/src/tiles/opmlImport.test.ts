import { readFileSync } from "node:fs";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { EMPTY_APP_DATA, type AppData, type Feed, type Tile } from "../model/appData";
import { decodeXmlBytes, readOpml, writeOpml, type OpmlEntry } from "../model/opml";
import { newCombinedTile } from "./combined/record";
import { newFeedTile } from "./feed/record";
import { subscriptionList } from "./opmlExport";
import { applyImport, exportResultText, importResultText, planImport, type ImportPlan } from "./opmlImport";

const entry = (xmlUrl: string, title = "", text = ""): OpmlEntry => ({ xmlUrl, title, text, folder: null });
const feed = (id: string, url: string): Feed => ({ id, title: id, url, refreshInterval: 30 });
const nested = () => readOpml(decodeXmlBytes(readFileSync("src/model/testdata/opml/nested-folders.opml"))) ?? [];

/** Each tile as its name (or feed id) and the addresses it shows. */
function tileSummary(data: AppData): [string, string[]][] {
  const url = (id: string) => data.feeds.find((f) => f.id === id)?.url ?? `missing ${id}`;
  return data.tiles.map((tile: Tile) =>
    tile.type === "folder" ? [tile.name as string, (tile.feedIds as string[]).map(url)] : [tile.feedId as string, [url(tile.feedId as string)]],
  );
}

describe("planImport", () => {
  it("makes feeds as the form does, skipping known addresses and non-web ones", () => {
    const existing = [feed("feed-1000", " https://known.example/rss "), feed("feed-1001", "x")];
    const plan = planImport(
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
      { feeds: existing, tiles: [newFeedTile("feed-1000", 1000)] },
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
    // Feeds outside folders get a tile each, unless they have one: "x" has none.
    expect(plan.tiles.map((tile) => tile.feedId)).toEqual(["feed-1002", "feed-1003", "feed-1004", "feed-1005"]);
    expect(plan.tiles[0]).toEqual(newFeedTile("feed-1002", 1002));
  });

  it("gives 5,000 feeds made in one millisecond distinct ids", () => {
    const entries = Array.from({ length: 5000 }, (_, i) => entry(`https://site${i}.example/rss`));
    const plan = planImport(entries, EMPTY_APP_DATA, 42);
    expect(new Set(plan.feeds.map((f) => f.id)).size).toBe(5000);
    expect(new Set(plan.tiles.map((t) => t.id)).size).toBe(5000);
  });

  it("makes one combined tile per top-level folder, using feeds already subscribed", () => {
    const existing: AppData = {
      feeds: [feed("feed-1", "https://news.ycombinator.com/rss")],
      watches: [],
      tiles: [newFeedTile("feed-1", 1)],
    };
    const plan = planImport(nested(), existing, 1000);
    const data = applyImport(existing, plan);
    expect(tileSummary(data)).toEqual([
      ["feed-1", ["https://news.ycombinator.com/rss"]],
      ["Tech", ["https://news.ycombinator.com/rss", "https://blog.rust-lang.org/feed.xml", "https://go.dev/blog/feed.atom"]],
      ["News", ["https://news.ycombinator.com/rss"]],
      ["feed-1002", ["http://example.com/top.rss"]],
    ]);
    expect(data.tiles[1]).toEqual(newCombinedTile("tile-1000", "Tech", ["feed-1", "feed-1000", "feed-1001"]));
    expect(data.feeds.map((f) => f.title)).toEqual([
      "feed-1",
      "Rust Blog",
      "https://go.dev/blog/feed.atom",
      "Top Level Title",
    ]);
    expect(importResultText(plan)).toBe("Imported 3 feeds into 3 tiles; skipped 2 not a web address");
  });

  it("adds a folder's feeds to the combined tile of its name instead of a second one", () => {
    const existing: AppData = {
      feeds: [feed("feed-1", "https://news.ycombinator.com/rss")],
      watches: [],
      tiles: [newCombinedTile("tile-5", " Tech ", ["feed-1"])],
    };
    const plan = planImport(nested(), existing, 1000);
    expect(plan.joins).toEqual([{ tileId: "tile-5", feedIds: ["feed-1000", "feed-1001"] }]);
    expect(tileSummary(applyImport(existing, plan)).map(([name, urls]) => [name, urls.length])).toEqual([
      [" Tech ", 3],
      ["News", 1],
      ["feed-1002", 1],
    ]);
    // Hacker News was in the tile already; in "News" it is new.
    expect(importResultText(plan)).toBe("Imported 3 feeds into 3 tiles; skipped 1 already present, 2 not a web address");

    // The same list again adds nothing at all.
    const again = applyImport(existing, plan);
    const second = planImport(nested(), again, 2000);
    expect([second.feeds, second.tiles, second.joins]).toEqual([[], [], []]);
    expect(importResultText(second)).toBe("Imported 0 feeds into 0 tiles; skipped 5 already present, 2 not a web address");
  });

  it("names a folder by its title, else its text, else a fixed name, and merges folders of one name", () => {
    const folder = (title: string, text: string) => ({ title, text });
    const named = (f: ReturnType<typeof folder>, url: string): OpmlEntry => ({ ...entry(url), folder: f });
    const plan = planImport(
      [
        named(folder(" A &amp; B ", "ignored"), "https://1.test/"),
        named(folder("", "Text only"), "https://2.test/"),
        named(folder(" ", ""), "https://3.test/"),
        named(folder("Text only", ""), "https://4.test/"),
        named(folder("Only junk", ""), "feed://5.test/"),
      ],
      EMPTY_APP_DATA,
      1,
    );
    expect(plan.tiles.map((tile) => [tile.name, tile.feedIds])).toEqual([
      ["A & B", ["feed-1"]],
      ["Text only", ["feed-2", "feed-4"]],
      ["Untitled folder", ["feed-3"]],
    ]);
  });
});

describe("round trip", () => {
  it("exports combined tiles as folders and reads back into the same tiles", () => {
    const first = applyImport(EMPTY_APP_DATA, planImport(nested(), EMPTY_APP_DATA, 1000));
    const text = writeOpml(subscriptionList(first), new Date(0));
    const second = applyImport(EMPTY_APP_DATA, planImport(readOpml(text) ?? [], EMPTY_APP_DATA, 5000));
    expect(tileSummary(second).map(([name, urls]) => [name.startsWith("feed-") ? "plain" : name, urls])).toEqual(
      tileSummary(first).map(([name, urls]) => [name.startsWith("feed-") ? "plain" : name, urls]),
    );
    expect(second.feeds.map((f) => [f.title, f.url])).toEqual(first.feeds.map((f) => [f.title, f.url]));
  });
});

describe("applyImport", () => {
  it("adds feeds and tiles after the current ones and joins only combined tiles", () => {
    const data: AppData = {
      feeds: [feed("feed-1", "u1")],
      watches: [],
      tiles: [newCombinedTile("tile-1", "T", ["feed-1"]), newFeedTile("feed-1", 2)],
    };
    const plan: ImportPlan = {
      feeds: [feed("feed-9", "u9")],
      tiles: [newFeedTile("feed-9", 9)],
      joins: [
        { tileId: "tile-1", feedIds: ["feed-9", "feed-1"] },
        { tileId: "tile-2", feedIds: ["feed-9"] },
      ],
      alreadyPresent: 0,
      notWebAddress: 0,
    };
    const result = applyImport(data, plan);
    expect(result.feeds.map((f) => f.id)).toEqual(["feed-1", "feed-9"]);
    expect(result.tiles.map((t) => [t.id, t.feedIds ?? t.feedId])).toEqual([
      ["tile-1", ["feed-1", "feed-9"]],
      ["tile-2", "feed-1"],
      ["tile-9", "feed-9"],
    ]);
  });
});

describe("result lines", () => {
  const feeds = (n: number) => Array.from({ length: n }, (_, i) => feed(`feed-${i}`, `u${i}`));
  const tiles = (n: number) => Array.from({ length: n }, (_, i) => newFeedTile(`feed-${i}`, i));
  const joins = (n: number) => Array.from({ length: n }, (_, i) => ({ tileId: `tile-${i}`, feedIds: [] }));
  it.each([
    [12, 3, 0, 3, 1, "Imported 12 feeds into 3 tiles; skipped 3 already present, 1 not a web address"],
    [12, 12, 0, 0, 0, "Imported 12 feeds into 12 tiles"],
    [1, 0, 1, 2, 0, "Imported 1 feed into 1 tile; skipped 2 already present"],
    [0, 0, 0, 0, 5, "Imported 0 feeds into 0 tiles; skipped 5 not a web address"],
  ])("%i feeds, %i new tiles, %i joined, %i present, %i not web", (imported, made, joined, alreadyPresent, notWebAddress, text) => {
    const plan = { feeds: feeds(imported), tiles: tiles(made), joins: joins(joined), alreadyPresent, notWebAddress };
    expect(importResultText(plan)).toBe(text);
  });

  it("names the exported file", () => {
    expect(exportResultText(12, "/home/sam/tavrin-feeds.opml")).toBe(
      "Exported 12 feeds to /home/sam/tavrin-feeds.opml",
    );
    expect(exportResultText(1, "/tmp/a.opml")).toBe("Exported 1 feed to /tmp/a.opml");
  });
});

describe("planImport's properties", () => {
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
    fc.array(
      fc.record({ xmlUrl: fc.constantFrom(...pool), title: fc.string(), text: fc.string(), folder: fc.constant(null) }),
      { maxLength: 20 },
    ),
  );
  const existingFeeds = fc.array(
    fc.record({ id: fc.oneof(fc.constantFrom("feed-1000", "feed-1001"), fc.string()), title: fc.string(), url: address }),
    { maxLength: 5 },
  );

  it("adds each new web address once, with a fresh id, and accounts for every outline", () => {
    fc.assert(
      fc.property(entries, existingFeeds, fc.integer({ min: 0, max: 2000 }), (outlines, existing, now) => {
        // Every known feed has its tile, so a known address adds nothing.
        const tiles = existing.map((known, n) => newFeedTile(known.id, n));
        const plan = planImport(outlines, { feeds: existing, tiles }, now);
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
