/*
 * Checks JsonWriter against expected texts: separators and nesting that follow call order, numbers
 * with non-finite values written as null, RFC 3339 times, and string escaping. Strings are not
 * compared with hand-written results but with what nlohmann::json dumps using its replace handler.
 * This happens first for chosen cases and then for every short mix of edge bytes, so the writer's
 * word-at-a-time scan and its UTF-8 checks must match that library byte for byte.
 */
#include "common/json_writer.h"

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace tavrin::common {
namespace {

// Runs `write` on a fresh writer and returns its text; take() is rvalue-qualified, hence the
// std::move, and the writer is not used afterwards.
std::string written(const std::function<void(JsonWriter&)>& write) {
  JsonWriter json;
  write(json);
  return std::move(json).take();
}

// What the page's JSON.parse and the host's other writers agree on: the
// text nlohmann::json writes for a string, broken UTF-8 replaced.
std::string nlohmann_text(std::string_view text) {
  return nlohmann::json(std::string(text))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

TEST(JsonWriter, PutsCommasAndColonsBetweenValuesAndKeysInCallOrder) {
  const struct {
    const char* name;
    std::function<void(JsonWriter&)> write;
    std::string_view text;
  } cases[] = {
      {"empty array", [](JsonWriter& j) { j.begin_array().end_array(); }, "[]"},
      {"empty object", [](JsonWriter& j) { j.begin_object().end_object(); }, "{}"},
      {"a lone value", [](JsonWriter& j) { j.string("x"); }, R"("x")"},
      {"keys as called, not sorted",
       [](JsonWriter& j) {
         // Keys must come out in call order, z before a; a writer that sorted its keys would fail
         // here.
         j.begin_object().key("z").number(1).key("a").boolean(false).key("m").null().end_object();
       },
       R"({"z":1,"a":false,"m":null})"},
      {"nested in both directions",
       [](JsonWriter& j) {
         j.begin_array().begin_object().key("a").begin_array().end_array().key("b");
         j.begin_object().key("c").boolean(true).end_object().end_object();
         j.begin_array().number(1).number(2).end_array().string("s").end_array();
       },
       R"([{"a":[],"b":{"c":true}},[1,2],"s"])"},
      {"absent and present optional texts",
       [](JsonWriter& j) {
         // An empty optional writes null, while an engaged but empty string still writes a pair of
         // quotes.
         j.begin_array().optional_string(std::nullopt).optional_string("").end_array();
       },
       R"([null,""])"},
      {"an escaped key", [](JsonWriter& j) { j.begin_object().key("a\"b").number(0).end_object(); },
       R"({"a\"b":0})"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written(c.write), c.text) << c.name;
  }
}

TEST(JsonWriter, WritesNumbersInTheirShortestDigitsAndNoNumberAsNull) {
  const struct {
    double value;
    std::string_view text;
  } cases[] = {
      {0, "0"},
      {-0.0, "-0"},
      {101.5, "101.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {1e21, "1e+21"},
      {5e-324, "5e-324"},
      {-1.7976931348623157e308, "-1.7976931348623157e+308"},
      {std::nan(""), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(written([&](JsonWriter& j) { j.number(c.value); }), c.text) << c.text;
  }
}

TEST(JsonWriter, WritesTimesAsRfc3339StringsInUtc) {
  const auto noon =
      std::chrono::sys_days{std::chrono::year{2024} / 1 / 15} + std::chrono::hours(12);
  EXPECT_EQ(written([&](JsonWriter& j) { j.begin_array().utc_time(noon).end_array(); }),
            R"(["2024-01-15T12:00:00Z"])");
  // 250'000'000 ns is a whole number of milliseconds, so three fraction digits are written.
  EXPECT_EQ(written([&](JsonWriter& j) { j.utc_time(noon, 250'000'000); }),
            R"("2024-01-15T12:00:00.250Z")");
}

TEST(JsonWriter, WritesStringsAsNlohmannJsonDoesWithBrokenUtf8Replaced) {
  const std::string_view cases[] = {
      "",
      "plain text that fills several words of eight bytes",
      "quote \" backslash \\ slash / controls \b\f\n\r\t \x01 \x1f del \x7f",
      std::string_view("nul \0 inside", 12),
      "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB0 \xF4\x8F\xBF\xBF",
      "\xC3",                   // cut short at the end
      "\xE2\x82",               // likewise, a longer start
      "\xE2\x82x and more",     // cut short by an ASCII byte
      "\xC0\xAF \xE0\x80\xAF",  // overlong forms
      "\xED\xA0\x80",           // a surrogate
      "\xF4\x90\x80\x80",       // above U+10FFFF
      "\x80\xBF\xFE\xFF",       // continuation bytes alone, bytes UTF-8 never uses
      "12345678\xC3\xA9\"9",    // the first care-free word, then care
  };
  for (std::string_view text : cases) {
    EXPECT_EQ(written([&](JsonWriter& j) { j.string(text); }), nlohmann_text(text))
        << testing::PrintToString(std::string(text));
  }
}

// Every string of up to four bytes taken from the bytes at the edges of
// UTF-8's ranges and of the escapes, alone and in the middle of words.
TEST(JsonWriter, AgreesWithNlohmannJsonOnEveryShortMixOfEdgeBytes) {
  const std::string_view edges(
      "\x00\x1f\x22\x41\x5c\x7f\x80\x8f\x90\x9f\xa0\xbf\xc0\xc1\xc2\xdf\xe0\xe1\xec\xed\xee\xef"
      "\xf0\xf1\xf3\xf4\xf5\xff",
      28);
  std::vector<std::string> texts = {""};
  // Each pass extends only the texts the previous pass added, those in [start, end), by every edge
  // byte: 28 one-byte texts, then 784, 21'952 and 614'656, plus the empty one.
  for (std::size_t start = 0, length = 1; length <= 4; ++length) {
    const std::size_t end = texts.size();
    for (std::size_t i = start; i < end; ++i) {
      for (char byte : edges) texts.push_back(texts[i] + byte);
    }
    start = end;
  }
  int mismatches = 0;
  for (const std::string& text : texts) {
    // The seven ASCII bytes before the text and the nine after it place the text across the
    // writer's eight-byte word boundaries, not only at the start of the input.
    for (const std::string& framed : {text, "abcdefg" + text + "hijklmnop"}) {
      const std::string mine = written([&](JsonWriter& j) { j.string(framed); });
      // Only the first five mismatches are reported in detail, which keeps a broad failure
      // readable; the count checked below still fails the test for all of them.
      if (mine != nlohmann_text(framed) && ++mismatches <= 5) {
        ADD_FAILURE() << testing::PrintToString(framed) << " written as "
                      << testing::PrintToString(mine);
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

}  // namespace
}  // namespace tavrin::common
