/*
 * Tests word_tokens and match_expression by what they return: folded token text, byte offsets into
 * the unchanged input, overlapping character pairs for unspaced scripts, the byte cap on one
 * token, and the quoted search expression built from a user query with its code-point limit. The
 * texts helper drops everything but each token's text, so most cases compare plain string lists;
 * the offset and colocated checks call word_tokens directly.
 */
#include "host/store/entries/word_tokenizer.h"

#include <gtest/gtest.h>

#include "host/store/entries/entry_store.h"

namespace tavrin::host::entries {
namespace {

using namespace std::string_literals;

// Keeps only WordToken::text and passes for_query through; in the cases below, for_query drops the
// lone last character that indexing adds after an unspaced run.
std::vector<std::string> texts(std::string_view text, bool for_query = false) {
  std::vector<std::string> out;
  for (const WordToken& token : word_tokens(text, for_query)) out.push_back(token.text);
  return out;
}

using Texts = std::vector<std::string>;

TEST(WordTokens, FoldCaseWidthAndDiacriticsOfSpacedScripts) {
  EXPECT_EQ(texts("Café CAFÉ cafe"), (Texts{"cafe", "cafe", "cafe"}));
  EXPECT_EQ(texts("Straße ＡＢＣ Ελληνικά ÅNGSTRÖM"),
            (Texts{"strasse", "abc", "ελληνικα", "angstrom"}));
  EXPECT_EQ(texts("don’t don't"), (Texts{"don't", "don't"}));
  EXPECT_EQ(texts("  ,.;!? -- \"\" "), Texts{});
}

TEST(WordTokens, OffsetsAreBytesOfTheOriginalText) {
  const std::string text = "→ Café au lait";
  const auto tokens = word_tokens(text, false);
  ASSERT_EQ(tokens.size(), 3u);
  // Offsets index the original bytes, not the folded text: "→" is three bytes and the space one,
  // so "Café" starts at byte 4 and its é takes two bytes, and the slice still reads "Café" rather
  // than "cafe".
  EXPECT_EQ(text.substr(tokens[0].start, tokens[0].end - tokens[0].start), "Café");
  EXPECT_EQ(text.substr(tokens[2].start, tokens[2].end - tokens[2].start), "lait");
}

TEST(WordTokens, UnspacedRunsAreCharacterPairs) {
  // One run across ICU's dictionary words; its last character also alone.
  EXPECT_EQ(texts("東京都に"), (Texts{"東京", "京都", "都に", "に"}));
  EXPECT_EQ(texts("東京都に", true), (Texts{"東京", "京都", "都に"}));
  EXPECT_EQ(texts("猫"), Texts{"猫"});
  // Punctuation ends a run; Latin inside is a word of its own.
  EXPECT_EQ(texts("東京。iPhoneを"), (Texts{"東京", "京", "iphone", "を"}));
  // Thai marks stay letters of the pair.
  EXPECT_EQ(texts("ไปนี้", true), (Texts{"ไป", "ปน", "นี", "ี้"}));
  // Half-width katakana fold to full width.
  EXPECT_EQ(texts("ｶﾀ", true), Texts{"カタ"});

  // Each character here is three bytes, so the pair "京都" runs from byte 3 to byte 9; the third
  // token is the lone last character, and only it is marked colocated.
  const auto tokens = word_tokens("東京都", false);
  ASSERT_EQ(tokens.size(), 3u);
  EXPECT_EQ(tokens[1].start, 3u);
  EXPECT_EQ(tokens[1].end, 9u);
  EXPECT_FALSE(tokens[1].colocated);
  EXPECT_TRUE(tokens[2].colocated);
}

TEST(WordTokens, LongWordsAreCutAtACharacter) {
  // The 300-byte word is cut to exactly kMaxTokenBytes bytes; the second word (200 x's and a
  // two-byte é) is kept whole, with é folded to e.
  const auto tokens = texts(std::string(300, 'a') + " " + std::string(200, 'x') + "é");
  ASSERT_EQ(tokens.size(), 2u);
  EXPECT_EQ(tokens[0], std::string(kMaxTokenBytes, 'a'));
  EXPECT_EQ(tokens[1], std::string(200, 'x') + "e");
}

TEST(MatchExpression, QuotesEveryWordAndMakesTheLastAPrefix) {
  struct Case {
    std::string query;
    std::optional<std::string> expression;
  };
  const Case cases[] = {
      {"cafe", R"("cafe" *)"},
      {"Café au", R"("Café" "au")"},  // two letters: no prefix
      {"Café aux", R"("Café" "aux" *)"},
      {"东京", R"("东京")"},
      {"東京 猫", R"("東京" "猫" *)"},
      {"猫 tea", R"("猫" * "tea" *)"},
      {"ไป", R"("ไป")"},
      // Query syntax is only ever text or punctuation.
      {R"(")", std::nullopt},
      {R"(a"b)", R"("a" "b")"},
      {"NEAR(a bcd)", R"("NEAR" "a" "bcd" *)"},
      {"*", std::nullopt},
      {"-xyz", R"("xyz" *)"},
      {"title:foo", R"("title" "foo" *)"},
      {"a AND b OR c NOT dd", R"("a" "AND" "b" "OR" "c" "NOT" "dd")"},
      {"x\0yzw"s, R"("x" "yzw" *)"},
      {"\0"s, std::nullopt},
      {"", std::nullopt},
      {"  ...  ", std::nullopt},
      // A quote inside a Hebrew word is doubled.
      {"צה\"ל", "\"צה\"\"ל\" *"},
  };
  // Every case must produce a value; a nullopt expression means the query had nothing searchable.
  // The unexpected side is only for the length limit tested below.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.query));
    const auto expression = match_expression(c.query);
    ASSERT_TRUE(expression.has_value());
    EXPECT_EQ(*expression, c.expression);
  }
}

TEST(MatchExpression, RefusesQueriesOverTheLimit) {
  // Exactly kMaxQueryCodePoints characters are accepted and one more is refused, whatever the byte
  // length of each character.
  EXPECT_TRUE(match_expression(std::string(kMaxQueryCodePoints, 'a')).has_value());
  // Code points, not bytes: 1,000 three-byte characters are within it.
  std::string kanji;
  for (std::size_t i = 0; i < kMaxQueryCodePoints; ++i) kanji += "猫";
  EXPECT_TRUE(match_expression(kanji).has_value());
  EXPECT_EQ(match_expression(std::string(kMaxQueryCodePoints + 1, 'a')),
            std::unexpected(std::string(kQueryTooLongError)));
}

}  // namespace
}  // namespace tavrin::host::entries
