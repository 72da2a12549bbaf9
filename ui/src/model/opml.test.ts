import { readFileSync } from "node:fs";
import fc from "fast-check";
import { describe, expect, it } from "vitest";
import type { Feed } from "./appData";
import { bytesFromBase64, decodeXmlBytes, readOpml, writeOpml, type OpmlEntry } from "./opml";

// Vitest runs in the page's folder.
function fixture(name: string): string {
  return decodeXmlBytes(readFileSync(`src/model/testdata/opml/${name}`));
}

/** xmlUrl and the name the outline gives, for compact tables. */
function summary(entries: OpmlEntry[] | null): string[][] | null {
  return entries && entries.map((e) => [e.xmlUrl, e.title || e.text]);
}

describe("decodeXmlBytes", () => {
  const bytes = (...values: number[]) => new Uint8Array(values);
  const ascii = (text: string) => Array.from(text, (c) => c.charCodeAt(0));
  it.each([
    ["a UTF-8 BOM, dropped", bytes(0xef, 0xbb, 0xbf, 0x3c, 0xc3, 0xa9), "<é"],
    ["a UTF-16LE BOM", bytes(0xff, 0xfe, 0x3c, 0, 0xe9, 0), "<é"],
    ["a UTF-16BE BOM", bytes(0xfe, 0xff, 0, 0x3c, 0, 0xe9), "<é"],
    [
      "an ISO-8859-1 declaration",
      bytes(...ascii(`<?xml version="1.0" encoding='iso-8859-1'?>`), 0xe9),
      `<?xml version="1.0" encoding='iso-8859-1'?>é`,
    ],
    [
      "a UTF-16 declaration in ASCII bytes, which cannot be right",
      bytes(...ascii(`<?xml version="1.0" encoding="UTF-16"?>`), 0xc3, 0xa9),
      `<?xml version="1.0" encoding="UTF-16"?>é`,
    ],
    [
      "an unknown label, read as UTF-8",
      bytes(...ascii(`<?xml version="1.0" encoding="x-klingon"?>`), 0xc3, 0xa9),
      `<?xml version="1.0" encoding="x-klingon"?>é`,
    ],
    ["no declaration, invalid UTF-8 replaced", bytes(0x3c, 0xe9, 0x3e), "<\uFFFD>"],
  ])("decodes %s", (_, input, text) => {
    expect(decodeXmlBytes(input)).toBe(text);
  });

  it("reads the host's base64 back into the same bytes", () => {
    expect(Array.from(bytesFromBase64("77u/PAD/"))).toEqual([0xef, 0xbb, 0xbf, 0x3c, 0, 0xff]);
  });
});

describe("readOpml", () => {
  it.each([
    [
      "nested-folders.opml",
      [
        ["https://news.ycombinator.com/rss", "Hacker News"],
        ["https://blog.rust-lang.org/feed.xml", "Rust Blog"],
        ["  https://go.dev/blog/feed.atom  ", ""],
        ["https://news.ycombinator.com/rss", "Hacker News again"],
        ["feed://example.org/podcast.xml", "Old podcast"],
        ["file:///home/sam/feed.xml", "Local file"],
        ["http://example.com/top.rss", "Top Level Title"],
      ],
    ],
    [
      "flat-1.0.opml",
      [
        ["https://planet.debian.org/rss20.xml", "Planet Debian"],
        ["https://lwn.net/headlines/rss", "LWN"],
      ],
    ],
    [
      "utf8-bom.opml",
      [
        ["https://example.ch/zürich.xml", "Zürich Nachrichten"],
        ["https://example.jp/rss", "日本語ニュース"],
      ],
    ],
    [
      "latin1.opml",
      [
        ["https://example.fr/café.rss", "Le Café du Matin"],
        ["https://example.es/feed", "Señor Blog"],
      ],
    ],
    [
      "entities.opml",
      [
        ["https://example.com/a?x=1&y=2", "Tom & Jerry"],
        ["https://example.com/b", "Ars Technica – All content"],
        ["https://example.com/c", "It’s \"quoted\" <b>"],
        ["https://example.com/d", "Caf&eacute; &amp; Bar &#8212; news"],
        ["https://example.com/e", "&lt;img src=x onerror=alert(1)&gt;"],
      ],
    ],
    ["folders-only.opml", []],
  ])("reads every feed outline of %s in document order", (name, expected) => {
    expect(summary(readOpml(fixture(name)))).toEqual(expected);
  });

  it("keeps title and text apart", () => {
    expect(readOpml(fixture("nested-folders.opml"))?.at(-1)).toEqual({
      xmlUrl: "http://example.com/top.rss",
      title: "Top Level Title",
      text: "Top level",
    });
  });

  it.each(["not-xml.opml", "broken.opml", "rss-feed.xml"])("refuses %s", (name) => {
    expect(readOpml(fixture(name))).toBeNull();
  });
});

describe("writeOpml", () => {
  const feeds: Feed[] = [
    { id: "feed-1", title: "Tom & Jerry <\"Ö\">", url: "https://example.com/a?x=1&y=2", refreshInterval: 30 },
    { id: "feed-2", title: "bell\u0007 and lone \uD800 surrogate", url: "http://example.org/b" },
  ];
  const created = new Date(Date.UTC(2026, 11, 15, 8, 30, 0));

  it("writes an OPML 2.0 document with a head and one rss outline per feed", () => {
    const text = writeOpml(feeds, created);
    expect(text.startsWith(`<?xml version="1.0" encoding="UTF-8"?>\n<opml version="2.0">`)).toBe(true);
    const doc = new DOMParser().parseFromString(text, "application/xml");
    expect(doc.getElementsByTagName("parsererror")).toHaveLength(0);
    expect(doc.querySelector("head > title")?.textContent).toBe("Tavrin RSS feeds");
    expect(doc.querySelector("head > dateCreated")?.textContent).toBe("Tue, 15 Dec 2026 08:30:00 GMT");
    const outlines = Array.from(doc.querySelectorAll("body > outline"), (o) =>
      Array.from(o.attributes, (a) => [a.name, a.value]),
    );
    expect(outlines).toEqual([
      [
        ["type", "rss"],
        ["text", "Tom & Jerry <\"Ö\">"],
        ["title", "Tom & Jerry <\"Ö\">"],
        ["xmlUrl", "https://example.com/a?x=1&y=2"],
      ],
      [
        ["type", "rss"],
        ["text", "bell and lone  surrogate"],
        ["title", "bell and lone  surrogate"],
        ["xmlUrl", "http://example.org/b"],
      ],
    ]);
  });

  it("reads back as the same feeds in the same order", () => {
    expect(summary(readOpml(writeOpml(feeds.slice(0, 1), created)))).toEqual([
      ["https://example.com/a?x=1&y=2", "Tom & Jerry <\"Ö\">"],
    ]);
    expect(readOpml(writeOpml([], created))).toEqual([]);
  });
});

describe("properties", () => {
  // Any text at all, lone surrogates and control characters included.
  const anyText = fc.string({ unit: "binary", maxLength: 40 });
  // What XML 1.0 can carry, so what must come back exactly.
  const xmlText = anyText.filter(
    // eslint-disable-next-line no-control-regex -- the characters XML cannot hold
    (text) => !/[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDFFF]/.test(text),
  );
  const feedsOf = (text: fc.Arbitrary<string>) =>
    fc.array(
      fc.record({ id: fc.string(), title: text, url: fc.oneof(fc.webUrl(), text) }),
      { maxLength: 8 },
    );
  const created = new Date(Date.UTC(2026, 0, 1));

  it("reads back what it writes, for any titles and addresses XML can hold", () => {
    fc.assert(
      fc.property(feedsOf(xmlText), (feeds) => {
        expect(readOpml(writeOpml(feeds, created))).toEqual(
          feeds.map((f) => ({ xmlUrl: f.url, title: f.title, text: f.title })),
        );
      }),
    );
  });

  it("always writes a list that reads back whole, whatever the text holds", () => {
    fc.assert(
      fc.property(feedsOf(anyText), (feeds) => {
        expect(readOpml(writeOpml(feeds, created))).toHaveLength(feeds.length);
      }),
    );
  });

  it("reads any bytes without throwing: a list of entries or null", () => {
    const opmlish = fc
      .array(fc.oneof(fc.constantFrom("<opml>", "</opml>", "<body>", "<outline ", 'xmlUrl="', '"/>', "&amp;", "<!DOCTYPE x [", "]>"), anyText))
      .map((parts) => parts.join(""));
    const bytes = fc.oneof(
      fc.uint8Array({ maxLength: 200 }),
      opmlish.map((text) => new TextEncoder().encode(text)),
    );
    fc.assert(
      fc.property(bytes, (raw) => {
        const entries = readOpml(decodeXmlBytes(raw));
        if (entries === null) return;
        for (const entry of entries) {
          expect([typeof entry.xmlUrl, typeof entry.title, typeof entry.text]).toEqual(["string", "string", "string"]);
        }
      }),
    );
  });
});
