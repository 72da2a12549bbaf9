#include "net/charset.h"

#include <gtest/gtest.h>

#include "net/encoding_labels.h"

namespace tavrin::net {
namespace {

using namespace std::string_literals;

TEST(CharsetParameter, ReadsTheParameterOfAWellFormedMediaType) {
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"text/xml; charset=ISO-8859-1", "ISO-8859-1"},
      {"text/xml;CHARSET=\"utf-16\"", "utf-16"},
      {"text/xml; charset=\"a\\\"b\"", "a\"b"},
      {"application/rss+xml; version=2; charset=koi8-r", "koi8-r"},
      {"text/xml; charset=koi8-r; charset=utf-8", "koi8-r"},
      {"text/xml;\tcharset=latin1 ;", "latin1"},
      {"text/xml", std::nullopt},
      {"", std::nullopt},
      {"charset=latin1", std::nullopt},                 // no type/subtype
      {"text/xml; charset", std::nullopt},              // parameter without value
      {"text/xml; charset=", std::nullopt},             // empty value
      {"text/xml; charset=\"latin1", std::nullopt},     // unterminated quote
      {"text/xml; charset=latin1 junk", std::nullopt},  // trailing garbage
      {"text/xml; charset = latin1", std::nullopt},     // blanks around "="
      {"text/xml; charset=latin1\x01", std::nullopt},   // control character
      {"text/xml; charset=\xC3\xA9", std::nullopt},     // not ASCII
  };
  for (const auto& [content_type, charset] : cases) {
    EXPECT_EQ(charset_parameter(content_type), charset) << content_type;
  }
}

TEST(EncodingLabels, ResolveByTheStandardsTable) {
  const std::pair<std::string, std::optional<Encoding>> cases[] = {
      {"utf-8", Encoding::kUtf8},
      {" UTF8\t", Encoding::kUtf8},
      {"latin1", Encoding::kWindows1252},
      {"ISO-8859-1", Encoding::kWindows1252},
      {"us-ascii", Encoding::kWindows1252},
      {"unicode", Encoding::kUtf16Le},
      {"utf-16", Encoding::kUtf16Le},
      {"unicodefffe", Encoding::kUtf16Be},
      {"x-sjis", Encoding::kShiftJis},
      {"gb2312", Encoding::kGbk},
      {"koi8-ru", Encoding::kKoi8U},
      {"iso-8859-16", Encoding::kIso8859_16},
      {"iso-2022-kr", Encoding::kReplacement},
      {"replacement", std::nullopt},
      {"utf-7", std::nullopt},
      {"bogus", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [label, encoding] : cases) {
    EXPECT_EQ(encoding_for_label(label), encoding) << label;
  }
}

struct DecodeCase {
  std::string name;
  std::string content_type;
  std::string body;
  std::string text;
};

class DecodeBodyText : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeBodyText, DecodesLikeBrowsers) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(decode_body_text(c.content_type, c.body), c.text);
}

constexpr const char* kLatin1 = "text/xml; charset=iso-8859-1";

INSTANTIATE_TEST_SUITE_P(
    Cases, DecodeBodyText,
    testing::Values(
        // windows-1252 for the Latin-1 label, with Windows' 0x80-0x9F and the
        // five bytes Windows leaves unassigned kept as C1 controls.
        DecodeCase{"Latin1LabelIsWindows1252", kLatin1, "caf\xE9 \x80\x99 \xFF",
                   "caf\u00E9 \u20AC\u2122 \u00FF"},
        DecodeCase{"Windows1252Unassigned", kLatin1, "\x81\x8D\x8F\x90\x9D",
                   "\u0081\u008D\u008F\u0090\u009D"},
        DecodeCase{"NoCharsetIsUtf8", "text/xml", "caf\xC3\xA9", "caf\u00E9"},
        DecodeCase{"UnknownLabelIsUtf8", "text/xml; charset=bogus", "caf\xC3\xA9", "caf\u00E9"},
        DecodeCase{"UnparsableTypeIsUtf8", "text/xml; charset=latin1 x", "caf\xE9", "caf\uFFFD"},
        // UTF-8: one U+FFFD per maximal subpart of an ill-formed sequence.
        DecodeCase{"Utf8MaximalSubparts", "",
                   "a\xF1\x80\x80\xE1\x80\xC2"
                   "b\x80"
                   "c\x80\xBF"
                   "d",
                   "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        DecodeCase{"Utf8Surrogate", "", "\xED\xA0\x80x", "\uFFFD\uFFFD\uFFFDx"},
        DecodeCase{"Utf8Overlong", "", "\xC0\xAF\xE0\x80\xAF", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"Utf8AboveUnicode", "", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        DecodeCase{"Utf8Truncated", "", "ab\xF0\x9F\x98", "ab\uFFFD"},
        DecodeCase{"Utf8FourBytes", "", "\xF0\x9F\x98\x80", "\U0001F600"},
        // A byte-order mark wins over the header and is dropped.
        DecodeCase{"Utf16LeBom", kLatin1, "\xFF\xFE<\0a\0"s, "<a"},
        DecodeCase{"Utf16BeBom", "text/xml; charset=utf-8", "\xFE\xFF\0<\0a"s, "<a"},
        DecodeCase{"Utf8Bom", kLatin1, "\xEF\xBB\xBF\xC3\xA9", "\u00E9"},
        DecodeCase{"Utf16LabelIsLittleEndian", "text/xml; charset=utf-16", "a\0\x3D\xD8\x00\xDE"s,
                   "a\U0001F600"},
        DecodeCase{"Utf16BeLabel", "text/xml; charset=utf-16be", "\0a"s, "a"},
        // UTF-16: lone surrogates and an odd last byte become U+FFFD.
        DecodeCase{"Utf16LoneLead", "text/xml; charset=utf-16le",
                   "\x00\xD8"
                   "a\0"s,
                   "\uFFFDa"},
        DecodeCase{"Utf16LoneTrail", "text/xml; charset=utf-16le",
                   "\x00\xDC"
                   "a\0"s,
                   "\uFFFDa"},
        DecodeCase{"Utf16OddByte", "text/xml; charset=utf-16le", "a\0b"s, "a\uFFFD"},
        DecodeCase{"Utf16LeadThenOddByte", "text/xml; charset=utf-16le", "\x00\xD8x"s, "\uFFFD"},
        // Encodings the standard never decodes.
        DecodeCase{"Replacement", "text/xml; charset=iso-2022-kr", "<rss/>", "\uFFFD"},
        DecodeCase{"ReplacementEmpty", "text/xml; charset=iso-2022-kr", "", ""},
        DecodeCase{"XUserDefined", "text/xml; charset=x-user-defined", "a\x80\xFF",
                   "a\uF780\uF7FF"},
        // Legacy encodings, including the bytes where ICU's own tables differ.
        DecodeCase{"Iso8859_2", "text/xml; charset=latin2", "\xA1", "\u0104"},
        DecodeCase{"Iso8859_16", "text/xml; charset=iso-8859-16", "\xAA\xA4", "\u0218\u20AC"},
        DecodeCase{"Windows1251", "text/xml; charset=cp1251", "\xC0", "\u0410"},
        DecodeCase{"Windows1253Unassigned", "text/xml; charset=windows-1253", "\xAA", "\uFFFD"},
        DecodeCase{"Windows1255", "text/xml; charset=windows-1255", "\xCA", "\u05BA"},
        DecodeCase{"Koi8R", "text/xml; charset=koi8-r", "\xC1", "\u0430"},
        DecodeCase{"Koi8U", "text/xml; charset=koi8-u", "\xAE\xBE", "\u045E\u040E"},
        DecodeCase{"Windows874Unassigned", "text/xml; charset=tis-620", "\xDB\xA1", "\uFFFD\u0E01"},
        DecodeCase{"ShiftJis", "text/xml; charset=shift_jis", "\x82\xA0<", "\u3042<"},
        DecodeCase{"ShiftJisAsciiControls", "text/xml; charset=sjis", "\x1A\x1C\x7F\x82\xA0",
                   "\x1A\x1C\x7F\u3042"},
        DecodeCase{"ShiftJisTruncated", "text/xml; charset=shift_jis", "a\x82", "a\uFFFD"},
        DecodeCase{"EucJp", "text/xml; charset=euc-jp", "\xA4\xA2", "\u3042"},
        DecodeCase{"Iso2022Jp", "text/xml; charset=iso-2022-jp", "\x1B$B$\"\x1B(Bx", "\u3042x"},
        DecodeCase{"Gbk", "text/xml; charset=gbk", "\xC4\xE3", "\u4F60"},
        DecodeCase{"Gb18030FourBytes", "text/xml; charset=gb18030", "\x81\x30\x81\x30", "\u0080"},
        DecodeCase{"Big5", "text/xml; charset=big5", "\xA4\xA4", "\u4E2D"},
        DecodeCase{"EucKr", "text/xml; charset=euc-kr", "\xB0\xA1", "\uAC00"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

// Feeds served as plain text/xml often name their encoding only in the XML
// declaration. BOM, then a known HTTP charset, then the declaration decide.
constexpr const char* kDeclLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>";

INSTANTIATE_TEST_SUITE_P(
    Declarations, DecodeBodyText,
    testing::Values(DecodeCase{"DeclarationAlone", "text/xml",
                               std::string(kDeclLatin1) + "Par\xE2metro",
                               std::string(kDeclLatin1) + "Par\u00E2metro"},
                    DecodeCase{"DeclarationSingleQuotesBlankLines", "",
                               "\r\n<?xml version='1.0' encoding = 'windows-1251' ?>\xC0",
                               "\r\n<?xml version='1.0' encoding = 'windows-1251' ?>\u0410"},
                    DecodeCase{"DeclarationShiftJis", "application/rss+xml",
                               "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\x82\xA0",
                               "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\u3042"},
                    DecodeCase{"DeclarationEucKr", "text/xml; charset=bogus",
                               "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\xB0\xA1",
                               "<?xml version=\"1.0\" encoding=\"euc-kr\"?>\uAC00"},
                    DecodeCase{"HttpCharsetBeatsDeclaration", "text/xml; charset=utf-8",
                               std::string(kDeclLatin1) + "caf\xC3\xA9",
                               std::string(kDeclLatin1) + "caf\u00E9"},
                    DecodeCase{"BomBeatsDeclaration", "text/xml",
                               "\xEF\xBB\xBF" + std::string(kDeclLatin1) + "\xC3\xA9",
                               std::string(kDeclLatin1) + "\u00E9"},
                    DecodeCase{"Utf16DeclarationWithoutBomIsUtf8", "",
                               "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\xC3\xA9",
                               "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\u00E9"},
                    DecodeCase{"UnknownDeclarationIsUtf8", "",
                               "<?xml version=\"1.0\" encoding=\"x-none\"?>\xE9",
                               "<?xml version=\"1.0\" encoding=\"x-none\"?>\uFFFD"},
                    DecodeCase{"NoEncodingInDeclarationIsUtf8", "", "<?xml version=\"1.0\"?>\xE9",
                               "<?xml version=\"1.0\"?>\uFFFD"},
                    // Only a declaration at the start counts, and only its own pseudo-attribute.
                    DecodeCase{"LaterDeclarationIgnored", "",
                               "<rss/><?xml encoding=\"latin1\"?>\xE9",
                               "<rss/><?xml encoding=\"latin1\"?>\uFFFD"},
                    DecodeCase{"EncodingOutsideDeclarationIgnored", "",
                               "<?xml version=\"1.0\"?><x encoding=\"latin1\"/>\xE9",
                               "<?xml version=\"1.0\"?><x encoding=\"latin1\"/>\uFFFD"},
                    DecodeCase{"ProcessingInstructionNotDeclaration", "",
                               "<?xml-stylesheet encoding=\"latin1\"?>\xE9",
                               "<?xml-stylesheet encoding=\"latin1\"?>\uFFFD"}),
    [](const testing::TestParamInfo<DecodeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrin::net
