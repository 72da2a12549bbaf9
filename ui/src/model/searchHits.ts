// What the search panel draws, worked out without React: the host's answer
// read into hits, the hits grouped by feed, and a text cut into the pieces
// it shows plain and the pieces it marks as matched. The host finds the
// matches (folding case, diacritics and scripts without spaces); this only
// draws the ranges it answers.

import type { Feed } from "./appData";
import { readStoredEntry } from "./entryStoreAnswers";
import { htmlToText, shownName } from "./htmlText";
import type { SearchHit, TextRange } from "./storedEntries";

type Fields = Record<string, unknown>;

function isRecord(value: unknown): value is Fields {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

const text = (value: unknown): string => (typeof value === "string" ? value : "");

function isHighSurrogate(code: number): boolean {
  return code >= 0xd800 && code <= 0xdbff;
}

function isLowSurrogate(code: number): boolean {
  return code >= 0xdc00 && code <= 0xdfff;
}

// A boundary between the two halves of a surrogate pair would draw half an
// emoji on each side of the mark; it moves back to before the pair.
function onCharacter(value: string, at: number): number {
  return at > 0 && isLowSurrogate(value.charCodeAt(at)) && isHighSurrogate(value.charCodeAt(at - 1)) ? at - 1 : at;
}

// An end inside a pair moves past it, so the whole character is marked.
function afterCharacter(value: string, at: number): number {
  return onCharacter(value, at) === at ? at : at + 1;
}

/**
 * The ranges of `value` to mark, whatever came in: pairs of integers only,
 * clamped to the text, whole characters, sorted, with overlapping and
 * touching ranges joined and empty ones dropped.
 */
export function cleanRanges(value: string, ranges: unknown): TextRange[] {
  if (!Array.isArray(ranges)) return [];
  const kept: [number, number][] = [];
  for (const range of ranges) {
    if (!Array.isArray(range) || range.length !== 2) continue;
    const [start, end] = range as unknown[];
    if (!Number.isInteger(start) || !Number.isInteger(end)) continue;
    const from = onCharacter(value, Math.max(0, start as number));
    const to = afterCharacter(value, Math.min(value.length, end as number));
    if (from < to) kept.push([from, to]);
  }
  kept.sort((a, b) => a[0] - b[0]);
  const joined: [number, number][] = [];
  for (const range of kept) {
    const last = joined[joined.length - 1];
    if (last && range[0] <= last[1]) last[1] = Math.max(last[1], range[1]);
    else joined.push(range);
  }
  return joined;
}

function readSearchHit(value: unknown): SearchHit | null {
  if (!isRecord(value)) return null;
  const entry = readStoredEntry(value.entry);
  if (!entry) return null;
  const snippet = text(value.snippet);
  return {
    entry,
    titleRanges: cleanRanges(entry.title, value.titleRanges),
    snippet,
    snippetRanges: cleanRanges(snippet, value.snippetRanges),
  };
}

/**
 * The hits of a search_entries answer, best first. Never throws: an answer
 * or a hit not of the documented shape counts as nothing, a missing field
 * reads as empty, and ranges are cleaned as `cleanRanges` does.
 */
export function readSearchHits(answer: unknown): SearchHit[] {
  if (!isRecord(answer) || !Array.isArray(answer.hits)) return [];
  const hits: SearchHit[] = [];
  for (const value of answer.hits) {
    const hit = readSearchHit(value);
    if (hit) hits.push(hit);
  }
  return hits;
}

/** One feed's hits under its name, best first. */
export interface HitGroup {
  feedId: string;
  name: string;
  hits: SearchHit[];
}

/**
 * The hits by feed, the feed of the best hit first. A group is named as the
 * page names the feed while it exists, else by the name the store kept
 * (saved entries outlive their feed).
 */
export function groupHitsByFeed(hits: readonly SearchHit[], feeds: readonly Pick<Feed, "id" | "title">[]): HitGroup[] {
  const groups = new Map<string, HitGroup>();
  for (const hit of hits) {
    const { feedId, feedTitle } = hit.entry;
    const group = groups.get(feedId);
    if (group) {
      group.hits.push(hit);
      continue;
    }
    const pageName = feeds.find((feed) => feed.id === feedId)?.title.trim();
    const name = shownName(pageName || feedTitle.trim() || "Untitled feed");
    groups.set(feedId, { feedId, name, hits: [hit] });
  }
  return [...groups.values()];
}

/** A run of text drawn as it is or marked as matched. */
export interface TextPiece {
  text: string;
  marked: boolean;
}

/**
 * `value` cut at the ranges (cleaned first, so any ranges will do), each
 * piece as the page shows text: without bidirectional controls. Cutting
 * before removing keeps the host's offsets meaningful.
 */
export function markedPieces(value: string, ranges: readonly TextRange[]): TextPiece[] {
  const pieces: TextPiece[] = [];
  const add = (from: number, to: number, marked: boolean) => {
    const piece = shownName(value.slice(from, to));
    if (piece) pieces.push({ text: piece, marked });
  };
  let at = 0;
  for (const [start, end] of cleanRanges(value, ranges)) {
    add(at, start, false);
    add(start, end, true);
    at = end;
  }
  add(at, value.length, false);
  return pieces;
}

/**
 * A title's pieces. Titles are the feed's own text, markup included, and
 * the ranges count in that text; a title whose markup changes what it reads
 * as is shown as the tiles show it, unmarked, rather than as marked markup.
 */
export function titlePieces(title: string, ranges: readonly TextRange[]): TextPiece[] {
  // Only a tag or a character reference can change what a title reads as;
  // most titles have neither and are not parsed.
  if (!/<|&[#a-zA-Z]/.test(title)) return markedPieces(title, ranges);
  const readable = htmlToText(title);
  const plain = shownName(title).replace(/\s+/g, " ").trim();
  if (readable !== plain) return readable ? [{ text: readable, marked: false }] : [];
  return markedPieces(title, ranges);
}

/** "1 result", "12 results"; "50 best results" when the search stopped at
 *  its limit, since more entries may match. */
export function resultCountText(count: number, limit: number): string {
  if (count >= limit) return `${limit} best results`;
  return count === 1 ? "1 result" : `${count} results`;
}
