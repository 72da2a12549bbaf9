#include "common/ascii.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tavrin::common {
namespace {

TEST(Ascii, OnlyAsciiLettersAreLettersAndChangeCase) {
  struct Case {
    char c;
    bool letter;
    char lower;
    char upper;
  };
  // The neighbours of the letter ranges, digits, and bytes that are letters
  // in Latin-1 locales ('\xC9' is É, '\xE9' is é there) but never here.
  const Case cases[] = {
      {'a', true, 'a', 'A'},           {'z', true, 'z', 'Z'},           {'A', true, 'a', 'A'},
      {'Z', true, 'z', 'Z'},           {'@', false, '@', '@'},          {'[', false, '[', '['},
      {'`', false, '`', '`'},          {'{', false, '{', '{'},          {'5', false, '5', '5'},
      {'\xC9', false, '\xC9', '\xC9'}, {'\xE9', false, '\xE9', '\xE9'}, {'\0', false, '\0', '\0'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(is_ascii_alpha(c.c), c.letter);
    EXPECT_EQ(ascii_lower(c.c), c.lower);
    EXPECT_EQ(ascii_upper(c.c), c.upper);
  }
  EXPECT_EQ(ascii_lowercase("Caf\xC3\x89 ABC-xyz"), "caf\xC3\x89 abc-xyz");
  EXPECT_TRUE(ascii_iequals("Content-Type", "content-TYPE"));
  EXPECT_FALSE(ascii_iequals("CAF\xC3\x89", "caf\xC3\xA9"));  // É and é differ beyond ASCII
  EXPECT_FALSE(ascii_iequals("Link", "Links"));
}

TEST(Ascii, HexDigitsHaveTheirValueInEitherCaseAndNothingElseHasOne) {
  const struct {
    char c;
    int value;
  } cases[] = {
      {'0', 0},  {'9', 9},  {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},  {'/', -1},    {':', -1},
      {'@', -1}, {'G', -1}, {'`', -1}, {'g', -1}, {' ', -1}, {'\0', -1}, {'\xB0', -1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(hex_digit_value(c.c), c.value) << static_cast<int>(static_cast<unsigned char>(c.c));
  }
}

TEST(Ascii, TokensHoldOnlyHttpTokenCharacters) {
  const struct {
    std::string_view text;
    bool token;
  } cases[] = {
      {"Content-Type", true}, {"x!#$%&'*+-.^_`|~9", true}, {"", false}, {"a b", false},
      {"a:b", false},         {"caf\xC3\xA9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(is_token(c.text), c.token);
  }
}

TEST(Ascii, TrimTakesOnlyTheGivenBlanksFromTheEnds) {
  const struct {
    std::string_view text;
    std::string_view blanks;
    std::string_view trimmed;
    std::string_view start_trimmed;
  } cases[] = {
      {" \ta b\t ", kSpaceTab, "a b", "a b\t "},
      {"\r\n<?xml ?>\r\n", kSpaceTabCrLf, "<?xml ?>", "<?xml ?>\r\n"},
      {"\f x \f", kHtmlSpace, "x", "x \f"},
      {"\f x", kSpaceTabCrLf, "\f x", "\f x"},  // a form feed is no XML white space
      {"\r\n", kSpaceTab, "\r\n", "\r\n"},      // nor is a line break a list blank
      // A no-break space is a blank in no format here.
      {"\xC2\xA0x\xC2\xA0", kHtmlSpace, "\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},
      {"   ", kSpaceTab, "", ""},
      {"", kHtmlSpace, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    EXPECT_EQ(trim(c.text, c.blanks), c.trimmed);
    EXPECT_EQ(trim_start(c.text, c.blanks), c.start_trimmed);
  }
  // Callers trimming in place rely on the result pointing into the text,
  // even when nothing is left.
  const std::string_view blank = "  ";
  EXPECT_EQ(trim(blank, kSpaceTab).data(), blank.data() + blank.size());
}

}  // namespace
}  // namespace tavrin::common
