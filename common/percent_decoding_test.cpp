#include "common/percent_decoding.h"

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace tavrin::common {
namespace {

TEST(PercentDecode, DecodesEveryWholeEscapeAndKeepsTheRestAsWritten) {
  const struct {
    std::string_view text;
    std::string decoded;
  } cases[] = {
      {"", ""},         {"plain", "plain"},           {"a%20b", "a b"},
      {"%2f%2F", "//"}, {"caf%C3%A9", "caf\xC3\xA9"}, {"%00", std::string(1, '\0')},
      {"%ff", "\xFF"},  // a byte, whether or not it makes UTF-8
      {"%%41", "%A"},   // the first '%' starts no escape
      {"%4", "%4"},     // cut short
      {"100%", "100%"}, {"%zz%4g%g4", "%zz%4g%g4"},   {"%%", "%%"},
      {"%252F", "%2F"},  // decoded once only
  };
  for (const auto& c : cases) {
    EXPECT_EQ(percent_decode(c.text), c.decoded) << c.text;
  }
}

}  // namespace
}  // namespace tavrin::common
