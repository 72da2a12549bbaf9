// Keyword filters of feed and combined tiles: "hide entries containing" and
// "only show entries containing". A keyword is a word or a phrase, matched
// without regard to case on whole words in any script, against the title and
// the description as the tiles show them. No React here.

import type { Tile } from "./appData";
import type { FeedItem } from "./feedItems";
import { htmlToText } from "./htmlText";

/** A tile's stored filters: entries matching any `exclude` keyword are
 *  hidden; with `include` keywords, only entries matching one are shown. */
export interface TileFilters {
  exclude: string[];
  include: string[];
}

export const NO_FILTERS: TileFilters = { exclude: [], include: [] };

type FilteredEntry = Pick<FeedItem, "title" | "description">;

/** Whether the tile lets an entry through. */
export type EntryTest = (entry: FilteredEntry) => boolean;

// Entries are never changed once fetched, so their texts are read once, not
// again at every change of a tile's filters.
const readTexts = new WeakMap<FilteredEntry, string[]>();

/** The texts a keyword is looked for in: title and description as a tile
 *  shows them. Every filter reads entries through here. */
function shownTexts(entry: FilteredEntry): string[] {
  let texts = readTexts.get(entry);
  if (!texts) {
    texts = [entry.title, entry.description].map((text) =>
      typeof text === "string" ? htmlToText(text).normalize("NFC") : "",
    );
    readTexts.set(entry, texts);
  }
  return texts;
}

/** What the entry store keeps as an entry's readable text, and so what its
 *  search finds: the texts the filters match, one per line. */
export function entryReadableText(entry: FilteredEntry): string {
  return shownTexts(entry)
    .filter((text) => text !== "")
    .join("\n");
}

/**
 * The keywords of a settings field: split at commas, each trimmed with its
 * inner white space made one space; empty ones and repeats (in any case)
 * dropped.
 */
export function parseKeywords(text: string): string[] {
  const keywords: string[] = [];
  const seen = new Set<string>();
  for (const part of text.split(",")) {
    const keyword = part.replace(/\s+/g, " ").trim();
    const folded = keyword.toLocaleLowerCase();
    if (keyword === "" || seen.has(folded)) continue;
    seen.add(folded);
    keywords.push(keyword);
  }
  return keywords;
}

/** A keyword list as the settings field shows it. */
export function keywordsText(keywords: readonly string[]): string {
  return keywords.join(", ");
}

function keywordList(value: unknown): string[] {
  if (!Array.isArray(value)) return [];
  return parseKeywords(value.filter((word): word is string => typeof word === "string").join(","));
}

/** A tile's `filters` key as stored; a missing or malformed one filters nothing. */
export function readTileFilters(value: unknown): TileFilters {
  if (typeof value !== "object" || value === null) return NO_FILTERS;
  const { exclude, include } = value as Record<string, unknown>;
  return { exclude: keywordList(exclude), include: keywordList(include) };
}

export function hasFilters(filters: TileFilters): boolean {
  return filters.exclude.length > 0 || filters.include.length > 0;
}

/** The settings dialog's two filter fields, as typed. */
export interface FilterFields {
  exclude: string;
  include: string;
}

export function filterFields(tile: Tile): FilterFields {
  const { exclude, include } = readTileFilters(tile.filters);
  return { exclude: keywordsText(exclude), include: keywordsText(include) };
}

function sameKeywords(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((keyword, index) => keyword === b[index]);
}

/**
 * The tile with the filters the fields hold, or null when they hold the
 * filters it has. Without keywords the tile keeps no `filters` key at all.
 */
export function withFilterFields(tile: Tile, fields: FilterFields): Tile | null {
  const before = readTileFilters(tile.filters);
  const after: TileFilters = { exclude: parseKeywords(fields.exclude), include: parseKeywords(fields.include) };
  const unchanged = sameKeywords(before.exclude, after.exclude) && sameKeywords(before.include, after.include);
  if (unchanged) return null;
  const { filters: _old, ...rest } = tile;
  return hasFilters(after) ? { ...rest, filters: after } : rest;
}

// Scripts written without spaces between words: a keyword in one of them is
// found inside running text, where any other word needs a boundary.
const UNSPACED =
  "\\p{scx=Han}\\p{scx=Hiragana}\\p{scx=Katakana}\\p{scx=Thai}\\p{scx=Lao}\\p{scx=Khmer}\\p{scx=Myanmar}";
/** A character that continues a word of a spaced script. */
const WORD = `(?:(?![${UNSPACED}])[\\p{L}\\p{M}\\p{N}])`;
const WORD_CHARACTER = new RegExp(`^${WORD}$`, "u");

// Only the syntax characters may be escaped under the "u" flag.
function escapeRegExp(text: string): string {
  return text.replace(/[\\^$.*+?()[\]{}|/]/g, "\\$&");
}

// A boundary is asked for only at an end of the keyword that is itself a
// word character ("c++" may be followed by anything).
function keywordPattern(keyword: string): string {
  const characters = Array.from(keyword.normalize("NFC"));
  const body = characters
    .map((character) => (/\s/.test(character) ? "\\s+" : escapeRegExp(character)))
    .join("")
    .replace(/(?:\\s\+)+/g, "\\s+");
  const before = WORD_CHARACTER.test(characters[0]) ? `(?<!${WORD})` : "";
  const after = WORD_CHARACTER.test(characters[characters.length - 1]) ? `(?!${WORD})` : "";
  return `${before}${body}${after}`;
}

function anyKeyword(keywords: readonly string[]): RegExp | null {
  if (keywords.length === 0) return null;
  return new RegExp(keywords.map(keywordPattern).join("|"), "iu");
}

/** The test for `filters`, built once per change of them; null when they
 *  let every entry through. */
export function entryTest(filters: TileFilters): EntryTest | null {
  const excluded = anyKeyword(filters.exclude);
  const included = anyKeyword(filters.include);
  if (!excluded && !included) return null;
  return (entry) => {
    const texts = shownTexts(entry);
    if (excluded && texts.some((text) => excluded.test(text))) return false;
    return !included || texts.some((text) => included.test(text));
  };
}

/**
 * The first `count` entries of `list` that `test` lets through, in order.
 * Reading an entry's text costs more than anything else a tile does, so the
 * entries past the last one shown are not read at all.
 */
export function firstPassing<T>(list: readonly T[], test: (entry: T) => boolean, count: number): T[] {
  const passed: T[] = [];
  for (const entry of list) {
    if (passed.length >= count) break;
    if (test(entry)) passed.push(entry);
  }
  return passed;
}
