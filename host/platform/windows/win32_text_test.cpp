#include "host/platform/windows/win32_text.h"

#include <gtest/gtest.h>

namespace tavrin::host::win32 {
namespace {

TEST(Win32Text, Utf8AndUtf16RoundTrip) {
  struct Case {
    std::string utf8;
    std::wstring utf16;
  };
  const Case cases[] = {
      {"", L""},
      {"https://example.org/a?b=c", L"https://example.org/a?b=c"},
      {"caf\xC3\xA9 \xE6\x95\xB0\xE6\x8D\xAE", L"caf\u00e9 \u6570\u636e"},
      {"\xF0\x9F\x93\x88", L"\U0001F4C8"},  // a surrogate pair in UTF-16
      {std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.utf8);
    EXPECT_EQ(to_wide(c.utf8), c.utf16);
    EXPECT_EQ(to_utf8(c.utf16), c.utf8);
  }
}

// Linux hands such bytes on as they are; a wide call cannot take them, so
// they fail before any call instead of reaching it altered.
TEST(Win32Text, BytesThatAreNotUtf8DoNotConvert) {
  const std::string samples[] = {
      "https://a\xFF",
      "\xC0\xAF",          // overlong slash
      "\xED\xA0\x80",      // surrogate half
      "\xF4\x90\x80\x80",  // above U+10FFFF
      "ok \xE2\x82",       // cut short at the end
  };
  for (const std::string& sample : samples) {
    SCOPED_TRACE(testing::PrintToString(sample));
    EXPECT_EQ(to_wide(sample), std::unexpected(DWORD{ERROR_NO_UNICODE_TRANSLATION}));
  }
}

TEST(Win32Text, ErrorTextIsTheSystemsSentenceWithoutItsEnding) {
  for (DWORD code : {DWORD{ERROR_FILE_NOT_FOUND}, DWORD{ERROR_ACCESS_DENIED},
                     DWORD{ERROR_NO_ASSOCIATION}, DWORD{ERROR_NO_UNICODE_TRANSLATION}}) {
    SCOPED_TRACE(code);
    const std::string text = error_text(code);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
    EXPECT_NE(text.back(), '.') << text;
    EXPECT_NE(text.back(), ' ') << text;
  }
  EXPECT_EQ(error_text(0x2000FFFF), "system error 536936447");
}

}  // namespace
}  // namespace tavrin::host::win32
