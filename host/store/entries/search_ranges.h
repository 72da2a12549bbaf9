#pragma once

#include <sqlite3.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/store/entries/entry_store.h"

// Where a search hit matched, for the page to mark: the byte ranges of the
// matches in a column (an FTS5 auxiliary function of our own, so overlapping
// character pairs of unspaced scripts never confuse it), turned into UTF-16
// ranges of the title and of a plain-text snippet of the entry's text.

namespace tavrin::host::entries {

// tavrin_match_ranges(<fts table>, column, span): the merged byte ranges of
// the query's matches in that column of the current row, as a blob of
// int64 [start, end) pairs in order, counting only matches that begin
// within `span` token positions of the first one.
inline constexpr char kMatchRangesFunction[] = "tavrin_match_ranges";
int register_match_ranges(fts5_api* api);

struct ByteRange {
  std::size_t start = 0;
  std::size_t end = 0;
};

std::vector<ByteRange> byte_ranges_from_blob(std::string_view blob);

// `ranges` (in order, not overlapping, on character boundaries) of `text` in
// UTF-16 code units; a broken UTF-8 sequence counts as the one U+FFFD the
// page receives for it.
std::vector<TextRange> utf16_ranges(std::string_view text, const std::vector<ByteRange>& ranges);

struct Snippet {
  std::string text;
  std::vector<TextRange> ranges;  // UTF-16, in `text`
};

// Characters kept before the first match, and the snippet's length, in code
// points (an ellipsis marks each cut end).
inline constexpr std::size_t kSnippetLead = 60;
inline constexpr std::size_t kSnippetLength = 200;

// Plain text around the first match of `text` (its start when there is
// none), cut at white space where there is some near, with the matches in
// it.
Snippet snippet_around(std::string_view text, const std::vector<ByteRange>& ranges);

}  // namespace tavrin::host::entries
