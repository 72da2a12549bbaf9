/*
 * Checks the UTF-8 to UTF-16 range conversion and the snippet cutting: byte ranges go in, and the
 * tests compare the UTF-16 ranges that come out, along with the snippet's text, its ellipses and
 * which matches it keeps.
 */
#include "host/store/entries/search_ranges.h"

#include <gtest/gtest.h>

namespace tavrin::host::entries {
namespace {

using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;

// Turns the ranges into plain pairs so that EXPECT_EQ can compare them with a literal list and
// print both sides when they differ.
Pairs pairs(const std::vector<TextRange>& ranges) {
  Pairs out;
  for (const TextRange& range : ranges) out.emplace_back(range.start, range.end);
  return out;
}

TEST(Utf16Ranges, CountUtf16CodeUnits) {
  // "📈 " is 5 bytes and 3 UTF-16 units; "é" 2 bytes and 1 unit.
  const std::string text = "📈 café tea";
  EXPECT_EQ(pairs(utf16_ranges(text, {{5, 10}, {11, 14}})), (Pairs{{3, 7}, {8, 11}}));
  // A broken sequence is one U+FFFD.
  EXPECT_EQ(pairs(utf16_ranges("\xE2\x82 ab", {{3, 5}})), (Pairs{{2, 4}}));
}

TEST(SnippetAround, ShortTextIsWhole) {
  // The text is 15 bytes, well under the snippet length, so nothing is cut; "café" is bytes 9 to
  // 14, and its 2-byte é makes the range end at UTF-16 unit 13.
  const Snippet snippet = snippet_around("A cup of café.", {{9, 14}});
  EXPECT_EQ(snippet.text, "A cup of café.");
  EXPECT_EQ(pairs(snippet.ranges), (Pairs{{9, 13}}));
}

TEST(SnippetAround, LongTextIsCutAroundTheFirstMatchAtWords) {
  std::string text;
  for (int i = 0; i < 100; ++i) text += "word" + std::to_string(i) + " ";
  const std::size_t at = text.find("word50");
  // The second range is "word99", which sits just before the trailing space and lies far beyond
  // the 200-character window.
  const Snippet snippet = snippet_around(text, {{at, at + 6}, {text.size() - 7, text.size() - 1}});
  ASSERT_TRUE(snippet.text.starts_with("\u2026word"));
  ASSERT_TRUE(snippet.text.ends_with("\u2026"));
  // Every character is ASCII except the two ellipses at 3 bytes each, so 200 code points plus 6
  // bytes is the longest text possible.
  EXPECT_LE(snippet.text.size(), kSnippetLength + 6);
  // The match is in it, where the range says; the far one is not.
  ASSERT_EQ(snippet.ranges.size(), 1u);
  const std::size_t start = snippet.ranges[0].start;
  EXPECT_EQ(snippet.text.substr(start + 2, 6), "word50");  // the ellipsis: 3 bytes, 1 unit
  // The 60 characters kept before "word50" reach back into the word4x words.
  EXPECT_NE(snippet.text.find(" word4"), std::string::npos);
  EXPECT_EQ(snippet.text.find("word99"), std::string::npos);
}

TEST(SnippetAround, NoMatchInTheTextShowsItsStart) {
  const std::string text(500, 'x');
  const Snippet snippet = snippet_around(text, {});
  // With no match the snippet starts at 0, so there is no leading ellipsis; with no white space to
  // cut at, it stops at exactly 200 characters.
  EXPECT_EQ(snippet.text, std::string(kSnippetLength, 'x') + "\u2026");
  EXPECT_TRUE(snippet.ranges.empty());
}

}  // namespace
}  // namespace tavrin::host::entries
