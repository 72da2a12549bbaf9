import { describe, expect, it } from "vitest";
import { entryTest, firstPassing, parseKeywords, readTileFilters, type TileFilters } from "./entryFilters";

const entry = (title: string, description: string | null = null) => ({ title, description });

/** Whether one keyword, as an exclude filter, hides an entry titled `title`. */
function hides(keyword: string, title: string): boolean {
  const test = entryTest({ exclude: [keyword], include: [] });
  return test !== null && !test(entry(title));
}

describe("matching a keyword", () => {
  it.each([
    // Latin, with case and accents
    ["sport", "Sport news today", true],
    ["sport", "The sports section", false],
    ["sport", "Transport strike", false],
    ["CAFÉ", "Le café est fermé", true],
    ["café", "Cafés of Paris", false],
    ["cafe", "Le café est fermé", false],
    ["café", "Le cafe\u0301 est fermé", true],
    ["2024", "Best of 2024!", true],
    ["2024", "Order 20245", false],
    // Cyrillic
    ["москва", "Москва: новости дня", true],
    ["москва", "В Москве дождь", false],
    ["ЁЖ", "ёж и заяц", true],
    // Greek
    ["αθήνα", "ΑΘΉΝΑ σήμερα", true],
    // Scripts without spaces: found inside running text
    ["東京", "東京で地震", true],
    ["東京", "京都の秋", false],
    ["ニュース", "今日のニュースです", true],
    ["AI", "AI技術の進歩", true],
    ["AI", "Said the AIM team", false],
    // Phrases, punctuation at the ends
    ["world cup", "World  Cup final tonight", true],
    ["world cup", "World cupboard", false],
    ["c++", "Why c++20 matters", true],
    ["#rust", "Talk: #rust, and more", true],
    ["a.b", "axb", false],
  ])("%s in %s: %s", (keyword, title, expected) => {
    expect(hides(keyword, title)).toBe(expected);
  });
});

describe("filtering entries", () => {
  const entries = [
    entry("Sponsored: buy now", "An offer"),
    entry("Match report", "<p>The <b>Lakers</b> won</p>"),
    entry("Release notes", "Version 2 &amp; more"),
    entry("Weather", null),
  ];
  const shown = (filters: TileFilters) => {
    const test = entryTest(filters);
    return entries.filter((e) => test === null || test(e)).map((e) => e.title);
  };

  it.each<[string, TileFilters, string[]]>([
    ["no keywords let everything through", { exclude: [], include: [] }, entries.map((e) => e.title)],
    ["exclude on the title", { exclude: ["sponsored"], include: [] }, ["Match report", "Release notes", "Weather"]],
    ["exclude on the description's shown text", { exclude: ["lakers won"], include: [] }, ["Sponsored: buy now", "Release notes", "Weather"]],
    ["markup is not text", { exclude: ["b"], include: [] }, entries.map((e) => e.title)],
    ["entities are read", { exclude: [], include: ["2 & more"] }, ["Release notes"]],
    ["include keeps entries matching any keyword", { exclude: [], include: ["weather", "report"] }, ["Match report", "Weather"]],
    ["exclude wins over include", { exclude: ["lakers"], include: ["report", "weather"] }, ["Weather"]],
    ["everything can be hidden", { exclude: [], include: ["nothing like this"] }, []],
  ])("%s", (_, filters, titles) => {
    expect(shown(filters)).toEqual(titles);
  });
});

describe("reading keywords", () => {
  it("splits a field at commas, tidies white space and drops blanks and repeats", () => {
    expect(parseKeywords(" Sponsored ,, world   cup,\tsponsored , Café ,")).toEqual([
      "Sponsored",
      "world cup",
      "Café",
    ]);
  });

  it.each([
    [undefined, { exclude: [], include: [] }],
    ["text", { exclude: [], include: [] }],
    [{ exclude: "ads", include: [1, " news ", null] }, { exclude: [], include: ["news"] }],
    [{ exclude: ["ads", "Ads"], include: [] }, { exclude: ["ads"], include: [] }],
  ])("reads the stored key %j", (stored, filters) => {
    expect(readTileFilters(stored)).toEqual(filters);
  });
});

it("firstPassing reads no entry past the last one it keeps", () => {
  const read: number[] = [];
  const even = (n: number) => {
    read.push(n);
    return n % 2 === 0;
  };
  expect(firstPassing([1, 2, 3, 4, 5, 6, 7], even, 2)).toEqual([2, 4]);
  expect(read).toEqual([1, 2, 3, 4]);
  expect(firstPassing([1, 3], even, 10)).toEqual([]);
});
