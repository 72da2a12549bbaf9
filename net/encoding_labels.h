#pragma once

#include <optional>
#include <string_view>

namespace tavrin::net {

// The encodings of the Encoding Standard, the set browsers decode web text in.
enum class Encoding {
  kUtf8,
  kUtf16Be,
  kUtf16Le,
  kWindows1252,
  kXUserDefined,
  kReplacement,  // labels of encodings unsafe to decode; the decoder yields one U+FFFD
  // Legacy single-byte encodings.
  kIbm866,
  kIso8859_2,
  kIso8859_3,
  kIso8859_4,
  kIso8859_5,
  kIso8859_6,
  kIso8859_7,
  kIso8859_8,
  kIso8859_8I,
  kIso8859_10,
  kIso8859_13,
  kIso8859_14,
  kIso8859_15,
  kIso8859_16,
  kKoi8R,
  kKoi8U,
  kMacintosh,
  kWindows874,
  kWindows1250,
  kWindows1251,
  kWindows1253,
  kWindows1254,
  kWindows1255,
  kWindows1256,
  kWindows1257,
  kWindows1258,
  kXMacCyrillic,
  // Legacy multi-byte encodings.
  kGbk,
  kGb18030,
  kBig5,
  kEucJp,
  kIso2022Jp,
  kShiftJis,
  kEucKr,
};

// The encoding a label selects by the standard's label table ("latin1" and
// "iso-8859-1" select windows-1252, "utf8" UTF-8); ASCII case and surrounding
// whitespace are ignored. nullopt for a label the table doesn't hold.
std::optional<Encoding> encoding_for_label(std::string_view label);

}  // namespace tavrin::net
