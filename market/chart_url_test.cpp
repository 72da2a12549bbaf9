/*
 * Checks chart_request_url end to end: first a plain symbol, then a table in which each symbol's
 * expected path and query encodings are spliced into the full URL with the fixed interval, range
 * and events tail.
 */
#include "market/chart_url.h"

#include <gtest/gtest.h>

namespace tavrin::market {
namespace {

constexpr const char* kBase = "https://quotes.test/v8/finance/chart";

TEST(ChartRequestUrl, PutsTheSymbolInPathAndQuery) {
  EXPECT_EQ(chart_request_url(kBase, "AAPL", "1d", "1mo"),
            "https://quotes.test/v8/finance/chart/AAPL?symbol=AAPL&interval=1d&range=1mo"
            "&events=div|split|capitalGains");
}

TEST(ChartRequestUrl, EncodesLikeABrowserUrlParser) {
  struct Case {
    const char* symbol;
    const char* path;   // after the base
    const char* query;  // the symbol's value
  };
  // Rows where the path and query disagree keep the two encode sets apart: '^' becomes %5E in the
  // path but stays as it is in the query, and '\' turns into '/' only in the path.
  const Case cases[] = {
      {"EUR USD=X", "/EUR%20USD=X", "EUR%20USD=X"},
      {"^GSPC", "/%5EGSPC", "^GSPC"},
      {"A?B#C", "/A%3FB%23C", "A?B%23C"},
      {"a\"<>'`{}", "/a%22%3C%3E'%60%7B%7D", "a%22%3C%3E%27`{}"},
      {"A&b|c/d%41", "/A&b|c/d%41", "A&b|c/d%41"},
      {"tab\tnew\nline\r", "/tabnewline", "tabnewline"},
      {"a\\b", "/a/b", "a\\b"},
      {"\x01\x7f\xc3\xa9", "/%01%7F%C3%A9", "%01%7F%C3%A9"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(chart_request_url(kBase, c.symbol, "1d", "1mo"),
              std::string(kBase) + c.path + "?symbol=" + c.query +
                  "&interval=1d&range=1mo&events=div|split|capitalGains")
        << c.symbol;
  }
}

}  // namespace
}  // namespace tavrin::market
