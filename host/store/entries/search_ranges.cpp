/*
 * Finds match ranges and snippets for search hits. register_match_ranges adds an FTS5 auxiliary
 * function that, for one column of a matching row, answers the byte ranges of the matches within a
 * span of token positions after the first. It answers them as a blob of int64 start and end pairs,
 * which byte_ranges_from_blob reads back. utf16_ranges turns such byte ranges into the UTF-16
 * offsets the page uses. snippet_around cuts a snippet of text around the first range and gives
 * the ranges that fall inside it.
 */
#include "host/store/entries/search_ranges.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

namespace tavrin::host::entries {
namespace {

// Token positions [first, last] of one match.
struct Match {
  int first;
  int last;
};

// The context match_ranges hands to xTokenize: on_token fills bytes[position - first] with each
// wanted token's byte range.
struct PositionBytes {
  int position = -1;  // of the token last seen
  int first = 0;      // the positions wanted
  int last = 0;
  std::vector<ByteRange>* bytes = nullptr;  // per wanted position; end 0 while unseen
};

int on_token(void* context, int flags, const char*, int, int start, int end) {
  auto& wanted = *static_cast<PositionBytes*>(context);
  // A colocated token shares the position of the one before it, except the first token of the
  // text, which always moves position from -1 to 0.
  if ((flags & FTS5_TOKEN_COLOCATED) == 0 || wanted.position < 0) ++wanted.position;
  if (wanted.position < wanted.first) return SQLITE_OK;
  // SQLITE_DONE ends tokenizing early; match_ranges takes it as success.
  if (wanted.position > wanted.last) return SQLITE_DONE;  // nothing more is needed
  ByteRange& range = (*wanted.bytes)[static_cast<std::size_t>(wanted.position - wanted.first)];
  const auto from = static_cast<std::size_t>(start);
  const auto to = static_cast<std::size_t>(end);
  // end 0 marks a position not seen yet; colocated tokens at one position widen its range to cover
  // them all.
  if (range.end == 0) {
    range = {from, to};
  } else {
    range.start = std::min(range.start, from);
    range.end = std::max(range.end, to);
  }
  return SQLITE_OK;
}

void match_ranges(const Fts5ExtensionApi* api, Fts5Context* fts, sqlite3_context* context,
                  int count, sqlite3_value** values) {
  // The two arguments are the column index and the span in token positions.
  if (count != 2) {
    sqlite3_result_error(context, "tavrin_match_ranges takes a column and a span", -1);
    return;
  }
  const int column = sqlite3_value_int(values[0]);
  const int span = std::max(0, sqlite3_value_int(values[1]));
  try {
    int instances = 0;
    int rc = api->xInstCount(fts, &instances);
    std::vector<Match> matches;
    for (int i = 0; rc == SQLITE_OK && i < instances; ++i) {
      int phrase = 0, in_column = 0, offset = 0;
      rc = api->xInst(fts, i, &phrase, &in_column, &offset);
      if (rc == SQLITE_OK && in_column == column) {
        // A phrase of n tokens starting at offset covers positions offset to offset + n - 1; the
        // max keeps a zero-size phrase at one position.
        matches.push_back({offset, offset + std::max(1, api->xPhraseSize(fts, phrase)) - 1});
      }
    }
    if (rc != SQLITE_OK) {
      sqlite3_result_error_code(context, rc);
      return;
    }
    std::ranges::sort(matches, {}, &Match::first);
    std::vector<std::int64_t> out;
    if (!matches.empty()) {
      const int first = matches.front().first;
      // Matches starting more than span positions after the first are dropped: with first 3 and
      // span 10, those starting at 13 or before stay.
      std::erase_if(matches, [&](const Match& m) { return m.first - first > span; });
      int last = first;
      for (const Match& m : matches) last = std::max(last, m.last);

      // One slot for each token position from first to last, so the text is tokenized only as far
      // as last.
      std::vector<ByteRange> bytes(static_cast<std::size_t>(last - first + 1));
      PositionBytes wanted{-1, first, last, &bytes};
      const char* text = nullptr;
      int length = 0;
      rc = api->xColumnText(fts, column, &text, &length);
      if (rc == SQLITE_OK) rc = api->xTokenize(fts, text, length, &wanted, on_token);
      if (rc != SQLITE_OK && rc != SQLITE_DONE) {
        sqlite3_result_error_code(context, rc);
        return;
      }
      for (const Match& m : matches) {
        const ByteRange& from = bytes[static_cast<std::size_t>(m.first - first)];
        const ByteRange& to = bytes[static_cast<std::size_t>(m.last - first)];
        if (from.end == 0 || to.end == 0) continue;  // the text changed under the index
        const auto start = static_cast<std::int64_t>(from.start);
        const auto end = static_cast<std::int64_t>(std::max(from.end, to.end));
        // A match starting at or before the end of the range before it extends that range: byte
        // ranges [0,6) then [3,9) become [0,9).
        if (!out.empty() && start <= out.back()) {
          out.back() = std::max(out.back(), end);
        } else {
          out.push_back(start);
          out.push_back(end);
        }
      }
    }
    // SQLITE_TRANSIENT has SQLite copy the bytes, since out is destroyed on return; no matches
    // give a zero-length blob.
    sqlite3_result_blob(context, out.data(), static_cast<int>(out.size() * sizeof(std::int64_t)),
                        SQLITE_TRANSIENT);
  } catch (...) {
    // Allocation failures in the vectors end up here and are reported as out of memory.
    sqlite3_result_error_nomem(context);
  }
}

// The next code point's length in UTF-8 at `i` and in UTF-16.
std::pair<std::size_t, std::size_t> step_at(std::string_view text, std::size_t i) {
  // U8_NEXT moves at past one sequence; a code point at or above 0x10000 needs a surrogate pair,
  // for example a 4-byte emoji gives {4, 2}.
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  auto at = static_cast<std::int32_t>(i);
  UChar32 c = 0;
  U8_NEXT(bytes, at, static_cast<std::int32_t>(text.size()), c);
  const std::size_t units = c >= 0x10000 ? 2 : 1;
  return {static_cast<std::size_t>(at) - i, units};
}

bool is_space(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t';
}

// Steps back over continuation bytes (10xxxxxx) to the start of the code point before i; at 0 it
// stays 0.
std::size_t previous_start(std::string_view text, std::size_t i) {
  while (i > 0) {
    --i;
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) break;
  }
  return i;
}

}  // namespace

int register_match_ranges(fts5_api* api) {
  return api->xCreateFunction(api, kMatchRangesFunction, nullptr, match_ranges, nullptr);
}

std::vector<ByteRange> byte_ranges_from_blob(std::string_view blob) {
  std::vector<ByteRange> ranges;
  constexpr std::size_t pair = 2 * sizeof(std::int64_t);
  // A trailing part shorter than a full pair is ignored; memcpy reads each pair whatever the
  // blob's alignment.
  for (std::size_t at = 0; at + pair <= blob.size(); at += pair) {
    std::int64_t values[2];
    std::memcpy(values, blob.data() + at, pair);
    ranges.push_back({static_cast<std::size_t>(values[0]), static_cast<std::size_t>(values[1])});
  }
  return ranges;
}

std::vector<TextRange> utf16_ranges(std::string_view text, const std::vector<ByteRange>& ranges) {
  std::vector<TextRange> out;
  std::size_t byte = 0, unit = 0;
  // The UTF-16 position of byte offset `to` (not before the last one asked).
  const auto advance = [&](std::size_t to) {
    to = std::min(to, text.size());
    while (byte < to) {
      const auto [bytes, units] = step_at(text, byte);
      byte += bytes;
      unit += units;
    }
    return unit;
  };
  for (const ByteRange& range : ranges) {
    const std::size_t start = advance(range.start);
    const std::size_t end = advance(range.end);
    // A range that is empty after conversion is dropped.
    if (end > start) out.push_back({start, end});
  }
  return out;
}

Snippet snippet_around(std::string_view text, const std::vector<ByteRange>& ranges) {
  // Anchored at the first range's start, clamped to the text; with no ranges the snippet starts at
  // the text's start.
  const std::size_t anchor = ranges.empty() ? 0 : std::min(ranges.front().start, text.size());
  // Back from the match by kSnippetLead characters, then on to a word's start.
  std::size_t start = anchor;
  for (std::size_t n = 0; n < kSnippetLead && start > 0; ++n) start = previous_start(text, start);
  if (start > 0) {
    // Moves the start on to just past the first space before the anchor, so the snippet does not
    // begin inside a word; with no space it stays.
    for (std::size_t i = start; i < anchor; ++i) {
      if (is_space(text[i])) {
        start = i + 1;
        break;
      }
    }
  }
  // On by kSnippetLength characters, then back to the end of a word when one
  // ends after the first match.
  std::size_t end = start;
  for (std::size_t n = 0; n < kSnippetLength && end < text.size(); ++n) {
    end += step_at(text, end).first;
  }
  if (end < text.size()) {
    const std::size_t first_end = ranges.empty() ? start : ranges.front().end;
    // Looks back for a space, but never to before the first match's end, so the first match stays
    // whole in the snippet.
    for (std::size_t i = end; i > first_end && i > start; --i) {
      if (is_space(text[i - 1])) {
        end = i - 1;
        break;
      }
    }
  }
  while (start < end && is_space(text[start])) ++start;
  while (end > start && is_space(text[end - 1])) --end;

  static constexpr std::string_view ellipsis = "\u2026";
  Snippet snippet;
  // The leading ellipsis takes three bytes of snippet text, so each range is moved on by that
  // many.
  const std::size_t lead = start > 0 ? ellipsis.size() : 0;
  if (start > 0) snippet.text = ellipsis;
  snippet.text.append(text.substr(start, end - start));
  if (end < text.size()) snippet.text.append(ellipsis);

  std::vector<ByteRange> inside;
  for (const ByteRange& range : ranges) {
    // Ranges are clipped to the snippet, and any wholly outside it are dropped.
    const std::size_t from = std::max(range.start, start);
    const std::size_t to = std::min(range.end, end);
    if (from < to) inside.push_back({from - start + lead, to - start + lead});
  }
  // Converted over the snippet text, where each ellipsis counts as one UTF-16 unit.
  snippet.ranges = utf16_ranges(snippet.text, inside);
  return snippet;
}

}  // namespace tavrin::host::entries
