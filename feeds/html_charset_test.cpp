/*
 * Checks two steps of reading a page's encoding. meta_charset scans only the first
 * kCharsetPrescanBytes of raw bytes for a meta declaration, the way a browser's prescan does.
 * decode_html picks an encoding from a byte order mark, else the Content-Type header, else that
 * meta, else UTF-8, and decodes the bytes with it. Both tests are tables of named cases checked by
 * one shared assertion.
 */
#include "feeds/html_charset.h"

#include <gtest/gtest.h>

namespace tavrin::feeds {
namespace {

using net::Encoding;

TEST(MetaCharset, ReadsTheDeclarationAsBrowsersPrescanIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<Encoding> encoding;
  };
  // "<meta charset=gbk>" is 18 bytes, so padding plus that tag is exactly kCharsetPrescanBytes
  // long and its closing > is the last byte scanned; one more leading space pushes the > past the
  // limit, and the declaration is no longer found.
  const std::string padding(kCharsetPrescanBytes - 18, ' ');
  // A nullopt expectation means no usable declaration was found; an unknown label is not an
  // answer, so scanning goes on to the next meta.
  const Case cases[] = {
      {"double quotes", R"(<meta charset="windows-1251">)", Encoding::kWindows1251},
      {"single quotes, upper case", "<META CHARSET='Shift_JIS'>", Encoding::kShiftJis},
      {"unquoted, after a slash", "<meta/charset=koi8-r>", Encoding::kKoi8R},
      {"http-equiv before content",
       R"(<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-2">)",
       Encoding::kIso8859_2},
      {"content before http-equiv, quoted inside",
       R"(<meta content='text/html;CHARSET = "euc-jp"' HTTP-EQUIV=content-type>)",
       Encoding::kEucJp},
      {"content without http-equiv", R"(<meta content="text/html; charset=gbk">)", std::nullopt},
      {"content with another http-equiv", R"(<meta http-equiv=refresh content="0; charset=gbk">)",
       std::nullopt},
      {"a charset attribute beats content",
       "<meta http-equiv=content-type content='text/html; charset=gbk' charset=big5>",
       Encoding::kBig5},
      {"the first of a repeated attribute", "<meta charset=big5 charset=gbk>", Encoding::kBig5},
      {"an unknown label is passed over", "<meta charset=klingon><meta charset=gbk>",
       Encoding::kGbk},
      {"UTF-16 means UTF-8", "<meta charset=utf-16le>", Encoding::kUtf8},
      {"x-user-defined means windows-1252", "<meta charset=x-user-defined>",
       Encoding::kWindows1252},
      {"comments and other tags' attributes are no declarations",
       R"(<!-- <meta charset=gbk> --><div title="<meta charset=gbk>"><meta charset=big5>)",
       Encoding::kBig5},
      {"a closed empty comment", "<!--><meta charset=gbk>", Encoding::kGbk},
      {"another element", "<metadata charset=gbk>", std::nullopt},
      {"an unterminated quote", R"(<meta charset="gbk>)", std::nullopt},
      {"ending at the last byte read", padding + "<meta charset=gbk>", Encoding::kGbk},
      {"ending past the last byte read", padding + " <meta charset=gbk>", std::nullopt},
      {"none", "<html><head><title>x</title></head>", std::nullopt},
  };
  for (const Case& c : cases) {
    // The case name is streamed into the failure message, since every case shares this one
    // assertion.
    EXPECT_EQ(meta_charset(c.bytes), c.encoding) << c.name;
  }
}

TEST(DecodeHtml, AMarkBeatsTheHeaderWhichBeatsTheMetaWhichBeatsUtf8) {
  // 0xE9 is "й" in windows-1251, "И" in KOI8-R, "é" in windows-1252 and no UTF-8.
  const std::string meta_1251 = "<meta charset=windows-1251><p>";
  struct Case {
    const char* name;
    std::string content_type;
    std::string bytes;
    std::string text;
  };
  // In the last case the meta starts right after kCharsetPrescanBytes spaces, outside the prescan,
  // so the page falls back to UTF-8 and the lone 0xE9 becomes U+FFFD; likewise the XML
  // declaration's encoding is never consulted.
  const Case cases[] = {
      {"the meta", "text/html", meta_1251 + "\xE9", meta_1251 + "й"},
      {"the header over the meta", "text/html; charset=KOI8-R", meta_1251 + "\xE9",
       meta_1251 + "И"},
      {"an unknown header label leaves it to the meta", "text/html; charset=klingon",
       meta_1251 + "\xE9", meta_1251 + "й"},
      {"a UTF-8 mark over the header", "text/html; charset=koi8-r",
       "\xEF\xBB\xBF" + meta_1251 + "\xC3\xA9", meta_1251 + "é"},
      {"a UTF-16 mark", "", std::string("\xFF\xFE<\0p\0>\0", 8), "<p>"},
      {"UTF-8 without any, broken bytes replaced", "", "<p>\xC3\xA9\xE9", "<p>é\uFFFD"},
      {"an XML declaration does not decide for a page", "",
       "<?xml version='1.0' encoding='windows-1252'?><p>\xE9",
       "<?xml version='1.0' encoding='windows-1252'?><p>\uFFFD"},
      {"a meta past the first 1,024 bytes", "",
       std::string(kCharsetPrescanBytes, ' ') + meta_1251 + "\xE9",
       std::string(kCharsetPrescanBytes, ' ') + meta_1251 + "\uFFFD"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_html(c.content_type, c.bytes), c.text) << c.name;
  }
}

}  // namespace
}  // namespace tavrin::feeds
