import { describe, expect, it } from "vitest";
import { groupHitsByFeed, markedPieces, readSearchHits, resultCountText, titlePieces, type TextPiece } from "./searchHits";
import type { SearchHit, TextRange } from "./storedEntries";

// Marked pieces written as "plain[marked]plain".
function drawn(pieces: TextPiece[]): string {
  return pieces.map(({ text, marked }) => (marked ? `[${text}]` : text)).join("");
}

describe("marking ranges of a text", () => {
  it.each<[string, string, TextRange[], string]>([
    ["no ranges", "harbour news", [], "harbour news"],
    ["one range", "harbour news", [[8, 12]], "harbour [news]"],
    ["the whole text", "news", [[0, 4]], "[news]"],
    ["ranges out of order", "a b c", [[4, 5], [0, 1]], "[a] b [c]"],
    ["overlapping ranges joined", "abcdef", [[1, 4], [2, 5]], "a[bcde]f"],
    ["a range inside another", "abcdef", [[0, 6], [2, 3]], "[abcdef]"],
    ["touching ranges joined", "abcdef", [[1, 3], [3, 5]], "a[bcde]f"],
    ["a range past the end clamped", "abc", [[1, 99]], "a[bc]"],
    ["a range before the start clamped", "abc", [[-4, 1]], "[a]bc"],
    ["a range wholly outside dropped", "abc", [[5, 9]], "abc"],
    ["empty and reversed ranges dropped", "abc", [[1, 1], [2, 0]], "abc"],
    // "🌊" is two UTF-16 code units: the match starts at 3, not 2.
    ["a match after an emoji", "🌊 storm", [[3, 8]], "🌊 [storm]"],
    ["a start inside an emoji moves before it", "a🌊b", [[2, 4]], "a[🌊b]"],
    ["an end inside an emoji moves past it", "a🌊b", [[0, 2]], "[a🌊]b"],
    ["Japanese counted by code unit", "東京の天気", [[3, 5]], "東京の[天気]"],
    // Bidirectional controls are dropped after cutting, so later offsets hold.
    ["a control before the match", "a\u202Ebc", [[2, 3]], "a[b]c"],
  ])("%s", (_, text, ranges, expected) => {
    expect(drawn(markedPieces(text, ranges))).toBe(expected);
  });

  it("never draws a range that is not a pair of integers", () => {
    const odd = [[1], [0, 1, 2], ["0", "2"], [0.5, 2], [NaN, 2], null] as unknown as TextRange[];
    expect(drawn(markedPieces("abc", odd))).toBe("abc");
  });
});

describe("marking a title", () => {
  it.each<[string, string, TextRange[], string]>([
    ["plain", "Storm warning", [[0, 5]], "[Storm] warning"],
    ["an ampersand that reads as itself", "Q&A session", [[4, 11]], "Q&A [session]"],
    ["markup shown as the tiles read it, unmarked", "<b>Storm</b> warning", [[3, 8]], "Storm warning"],
    ["a character reference likewise", "Tom &amp; Jerry", [[0, 3]], "Tom & Jerry"],
  ])("%s", (_, title, ranges, expected) => {
    expect(drawn(titlePieces(title, ranges))).toBe(expected);
  });
});

const entry = (fields: Record<string, unknown> = {}) => ({
  id: "e1",
  feedId: "feed-1",
  title: "Storm warning",
  link: "https://news.test/1",
  description: null,
  content: null,
  author: null,
  pubDate: "2024-01-15T10:30:00Z",
  pubDateRaw: null,
  thumbnail: null,
  read: false,
  key: "link:https://news.test/1",
  saved: false,
  savedAt: null,
  feedTitle: "News",
  current: true,
  ...fields,
});

describe("reading a search answer", () => {
  it("reads a well-formed hit as it is", () => {
    const hit = { entry: entry(), titleRanges: [[0, 5]], snippet: "a storm came", snippetRanges: [[2, 7]] };
    expect(readSearchHits({ hits: [hit] })).toEqual([hit]);
  });

  it.each<[string, unknown]>([
    ["no answer", undefined],
    ["a list instead of a record", [{ entry: entry() }]],
    ["hits that are not a list", { hits: "many" }],
  ])("reads %s as no hits", (_, answer) => {
    expect(readSearchHits(answer)).toEqual([]);
  });

  it.each<[string, unknown]>([
    ["a hit that is not a record", 7],
    ["a hit without an entry", { snippet: "x" }],
    ["an entry without a key", { entry: entry({ key: 3 }) }],
    ["an entry without a feed", { entry: entry({ feedId: "" }) }],
  ])("drops %s and keeps the rest", (_, odd) => {
    const hits = readSearchHits({ hits: [odd, { entry: entry() }] });
    expect(hits.map((hit) => hit.entry.key)).toEqual(["link:https://news.test/1"]);
  });

  it("keeps each text's ranges within that text, a missing snippet read as empty", () => {
    const hits = readSearchHits({
      hits: [
        { entry: entry({ title: "Storm" }), titleRanges: [[0, 9]], snippet: "short", snippetRanges: [[3, 40], "x"] },
        { entry: entry(), snippet: 12, snippetRanges: [[0, 2]] },
      ],
    });
    expect(hits.map(({ titleRanges, snippet, snippetRanges }) => [titleRanges, snippet, snippetRanges])).toEqual([
      [[[0, 5]], "short", [[3, 5]]],
      [[], "", []],
    ]);
  });
});

describe("grouping hits by feed", () => {
  const hit = (feedId: string, key: string, feedTitle = ""): SearchHit => ({
    entry: entry({ feedId, key, feedTitle }) as SearchHit["entry"],
    titleRanges: [],
    snippet: "",
    snippetRanges: [],
  });

  it("orders groups by their best hit and keeps the hits' order within each", () => {
    const groups = groupHitsByFeed(
      [hit("b", "1"), hit("a", "2"), hit("b", "3"), hit("a", "4")],
      [{ id: "a", title: "Alpha" }, { id: "b", title: "Beta" }],
    );
    expect(groups.map((group) => [group.name, group.hits.map((h) => h.entry.key)])).toEqual([
      ["Beta", ["1", "3"]],
      ["Alpha", ["2", "4"]],
    ]);
  });

  it.each([
    ["the page's name for a feed it has", [{ id: "a", title: "Renamed" }], "Stored", "Renamed"],
    ["the stored name for a removed feed", [], "Stored", "Stored"],
    ["the stored name when the page's is blank", [{ id: "a", title: "  " }], "Stored", "Stored"],
    ["a fixed name when neither has one", [], "", "Untitled feed"],
  ])("names a group by %s", (_, feeds, stored, expected) => {
    expect(groupHitsByFeed([hit("a", "1", stored)], feeds)[0].name).toBe(expected);
  });
});

describe("the result count", () => {
  it.each([
    [1, "1 result"],
    [12, "12 results"],
    [49, "49 results"],
    // The host stops at the limit: more may match.
    [50, "50 best results"],
  ])("%i hits of at most 50 read %s", (count, text) => {
    expect(resultCountText(count, 50)).toBe(text);
  });
});
