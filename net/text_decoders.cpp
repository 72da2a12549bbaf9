#include "net/text_decoders.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <span>

namespace tavrin::net {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void append_utf8(std::string& out, char32_t code_point) {
  if (code_point < 0x80) {
    out += static_cast<char>(code_point);
  } else if (code_point < 0x800) {
    out += static_cast<char>(0xC0 | code_point >> 6);
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else if (code_point < 0x10000) {
    out += static_cast<char>(0xE0 | code_point >> 12);
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | code_point >> 18);
    out += static_cast<char>(0x80 | (code_point >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (code_point >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (code_point & 0x3F));
  }
}

// End of the run of ASCII bytes starting at `from`, eight bytes at a time:
// feeds are mostly ASCII markup, and copying it in runs keeps decoding from
// costing as much as parsing.
size_t ascii_run_end(std::string_view bytes, size_t from) {
  size_t i = from;
  for (; i + 8 <= bytes.size(); i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + i, 8);
    if (word & 0x8080808080808080u) break;
  }
  while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
  return i;
}

// The standard's UTF-8 decoder. A complete sequence is copied as it stands;
// an ill-formed one yields one U+FFFD and the offending byte is read again.
std::string decode_utf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  int needed = 0;
  int seen = 0;
  unsigned char lower = 0x80;
  unsigned char upper = 0xBF;
  size_t start = 0;  // first byte of the sequence being read
  for (size_t i = 0; i < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (needed == 0) {
      if (byte <= 0x7F) {
        const size_t end = ascii_run_end(bytes, i);
        out.append(bytes.substr(i, end - i));
        i = end;
        continue;
      }
      start = i++;
      if (byte >= 0xC2 && byte <= 0xDF) {
        needed = 1;
      } else if (byte >= 0xE0 && byte <= 0xEF) {
        if (byte == 0xE0) lower = 0xA0;
        if (byte == 0xED) upper = 0x9F;
        needed = 2;
      } else if (byte >= 0xF0 && byte <= 0xF4) {
        if (byte == 0xF0) lower = 0x90;
        if (byte == 0xF4) upper = 0x8F;
        needed = 3;
      } else {
        append_utf8(out, kReplacement);
      }
      continue;
    }
    if (byte < lower || byte > upper) {
      needed = seen = 0;
      lower = 0x80;
      upper = 0xBF;
      append_utf8(out, kReplacement);
      continue;  // the byte starts afresh
    }
    lower = 0x80;
    upper = 0xBF;
    ++i;
    if (++seen == needed) {
      out.append(bytes.substr(start, i - start));
      needed = seen = 0;
    }
  }
  if (needed != 0) append_utf8(out, kReplacement);
  return out;
}

// UTF-16 code units to UTF-8, pairing surrogates; a lone one is U+FFFD.
class Utf16Writer {
 public:
  explicit Utf16Writer(std::string& out) : out_(out) {}

  void push(char16_t unit) {
    if (lead_ != 0) {
      const char16_t lead = lead_;
      lead_ = 0;
      if (unit >= 0xDC00 && unit <= 0xDFFF) {
        append_utf8(out_, 0x10000 + ((lead - 0xD800) << 10) + (unit - 0xDC00));
        return;
      }
      append_utf8(out_, kReplacement);  // and `unit` is taken on its own
    }
    if (unit >= 0xD800 && unit <= 0xDBFF) {
      lead_ = unit;
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
      append_utf8(out_, kReplacement);
    } else {
      append_utf8(out_, unit);
    }
  }

  // At the end of input one U+FFFD covers a pending lead surrogate and a
  // dangling odd byte alike.
  void finish(bool odd_byte_left) {
    if (lead_ != 0 || odd_byte_left) append_utf8(out_, kReplacement);
  }

 private:
  std::string& out_;
  char16_t lead_ = 0;  // a pending lead surrogate; 0 when none
};

std::string decode_utf16(std::string_view bytes, bool big_endian) {
  std::string out;
  out.reserve(bytes.size());
  Utf16Writer writer(out);
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    const auto first = static_cast<unsigned char>(bytes[i]);
    const auto second = static_cast<unsigned char>(bytes[i + 1]);
    writer.push(static_cast<char16_t>(big_endian ? first << 8 | second : second << 8 | first));
  }
  writer.finish(bytes.size() % 2 != 0);
  return out;
}

// A single-byte encoding that keeps ASCII and maps 0x80-0xFF by `high`.
std::string decode_single_byte(std::string_view bytes, std::span<const char16_t, 128> high) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      append_utf8(out, high[byte - 0x80]);
    }
  }
  return out;
}

// windows-1252: bytes 0x80-0x9F as Windows assigns them (the five it leaves
// unassigned become the C1 controls of the same value), the rest as Latin-1.
constexpr std::array<char16_t, 128> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,  // A0
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,  // A8
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,  // D0
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,  // F0
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,  // F8
};

// ISO-8859-16 (Latin-10), which ICU's data leaves out.
constexpr std::array<char16_t, 128> kIso8859_16High = {
    0x0080, 0x0081, 0x0082, 0x0083, 0x0084, 0x0085, 0x0086, 0x0087,  // 80
    0x0088, 0x0089, 0x008A, 0x008B, 0x008C, 0x008D, 0x008E, 0x008F,  // 88
    0x0090, 0x0091, 0x0092, 0x0093, 0x0094, 0x0095, 0x0096, 0x0097,  // 90
    0x0098, 0x0099, 0x009A, 0x009B, 0x009C, 0x009D, 0x009E, 0x009F,  // 98
    0x00A0, 0x0104, 0x0105, 0x0141, 0x20AC, 0x201E, 0x0160, 0x00A7,  // A0
    0x0161, 0x00A9, 0x0218, 0x00AB, 0x0179, 0x00AD, 0x017A, 0x017B,  // A8
    0x00B0, 0x00B1, 0x010C, 0x0142, 0x017D, 0x201D, 0x00B6, 0x00B7,  // B0
    0x017E, 0x010D, 0x0219, 0x00BB, 0x0152, 0x0153, 0x0178, 0x017C,  // B8
    0x00C0, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0106, 0x00C6, 0x00C7,  // C0
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,  // C8
    0x0110, 0x0143, 0x00D2, 0x00D3, 0x00D4, 0x0150, 0x00D6, 0x015A,  // D0
    0x0170, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0118, 0x021A, 0x00DF,  // D8
    0x00E0, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x0107, 0x00E6, 0x00E7,  // E0
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,  // E8
    0x0111, 0x0144, 0x00F2, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x015B,  // F0
    0x0171, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0119, 0x021B, 0x00FF,  // F8
};

// x-user-defined: ASCII as is, 0x80-0xFF onto U+F780-U+F7FF.
std::string decode_x_user_defined(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    append_utf8(out, byte < 0x80 ? char32_t{byte} : char32_t{0xF780} + byte - 0x80);
  }
  return out;
}

// Single-byte encodings keep ASCII; their upper halves come from ICU's
// tables, read once, with the few bytes where ICU and the standard disagree
// set as the standard has them.
struct SingleByteSource {
  Encoding encoding;
  const char* icu_name;
};

constexpr SingleByteSource kSingleByteSources[] = {
    {Encoding::kIbm866, "ibm-866"},
    {Encoding::kIso8859_2, "ISO-8859-2"},
    {Encoding::kIso8859_3, "ISO-8859-3"},
    {Encoding::kIso8859_4, "ISO-8859-4"},
    {Encoding::kIso8859_5, "ISO-8859-5"},
    {Encoding::kIso8859_6, "ISO-8859-6"},
    {Encoding::kIso8859_7, "ISO-8859-7"},
    {Encoding::kIso8859_8, "ISO-8859-8"},
    {Encoding::kIso8859_8I, "ISO-8859-8"},  // differs from ISO-8859-8 in display only
    {Encoding::kIso8859_10, "ISO-8859-10"},
    {Encoding::kIso8859_13, "ISO-8859-13"},
    {Encoding::kIso8859_14, "ISO-8859-14"},
    {Encoding::kIso8859_15, "ISO-8859-15"},
    {Encoding::kKoi8R, "KOI8-R"},
    {Encoding::kKoi8U, "KOI8-U"},
    {Encoding::kMacintosh, "macintosh"},
    {Encoding::kWindows874, "windows-874"},
    {Encoding::kWindows1250, "windows-1250"},
    {Encoding::kWindows1251, "windows-1251"},
    {Encoding::kWindows1253, "windows-1253"},
    {Encoding::kWindows1254, "windows-1254"},
    {Encoding::kWindows1255, "windows-1255"},
    {Encoding::kWindows1256, "windows-1256"},
    {Encoding::kWindows1257, "windows-1257"},
    {Encoding::kWindows1258, "windows-1258"},
    {Encoding::kXMacCyrillic, "x-mac-cyrillic"},
};

struct SingleByteFix {
  Encoding encoding;
  unsigned char byte;
  char16_t code_point;
};

constexpr SingleByteFix kSingleByteFixes[] = {
    {Encoding::kKoi8U, 0xAE, 0x045E},       {Encoding::kKoi8U, 0xBE, 0x040E},
    {Encoding::kWindows874, 0xDB, 0xFFFD},  {Encoding::kWindows874, 0xDC, 0xFFFD},
    {Encoding::kWindows874, 0xDD, 0xFFFD},  {Encoding::kWindows874, 0xDE, 0xFFFD},
    {Encoding::kWindows874, 0xFC, 0xFFFD},  {Encoding::kWindows874, 0xFD, 0xFFFD},
    {Encoding::kWindows874, 0xFE, 0xFFFD},  {Encoding::kWindows874, 0xFF, 0xFFFD},
    {Encoding::kWindows1253, 0xAA, 0xFFFD}, {Encoding::kWindows1255, 0xCA, 0x05BA},
};

// ICU's converter for the multi-byte encodings.
const char* multi_byte_icu_name(Encoding encoding) {
  switch (encoding) {
    case Encoding::kGbk:  // the standard decodes GBK with the gb18030 decoder
    case Encoding::kGb18030:
      return "gb18030";
    case Encoding::kBig5:
      return "Big5-HKSCS";
    case Encoding::kEucJp:
      return "EUC-JP";
    case Encoding::kIso2022Jp:
      return "ISO_2022,locale=ja,version=0";
    case Encoding::kShiftJis:
      return "windows-31j";
    case Encoding::kEucKr:
      return "windows-949";
    default:
      return nullptr;
  }
}

// Every unusable byte sequence becomes U+FFFD, as in the standard's decoders
// (ICU's own default would give U+001A for some single-byte converters).
void write_replacement(const void*, UConverterToUnicodeArgs* args, const char*, int32_t,
                       UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone: nothing to write
  static constexpr UChar replacement = 0xFFFD;
  *status = U_ZERO_ERROR;
  ucnv_cbToUWriteUChars(args, &replacement, 1, 0, status);
}

// Runs one of ICU's converters over the whole input; nullopt when ICU cannot
// load it.
std::optional<std::u16string> icu_to_utf16(const char* converter_name, std::string_view bytes) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(converter_name, &status),
                                                               &ucnv_close);
  if (U_FAILURE(status)) return std::nullopt;
  ucnv_setToUCallBack(converter.get(), &write_replacement, nullptr, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;

  std::u16string units(bytes.size() + 1, u'\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    status = U_ZERO_ERROR;
    const int32_t length =
        ucnv_toUChars(converter.get(), units.data(), static_cast<int32_t>(units.size()),
                      bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      units.assign(static_cast<size_t>(length) + 1, u'\0');
      continue;
    }
    if (U_FAILURE(status)) return std::nullopt;
    units.resize(static_cast<size_t>(length));
    return units;
  }
  return std::nullopt;
}

// Appends the UTF-8 form of `bytes` decoded by an ICU converter; false when
// ICU cannot load it.
bool append_with_icu(std::string& out, const char* converter_name, std::string_view bytes) {
  if (bytes.empty()) return true;
  std::optional<std::u16string> units = icu_to_utf16(converter_name, bytes);
  if (!units) return false;
  Utf16Writer writer(out);
  for (char16_t unit : *units) writer.push(unit);
  writer.finish(false);
  return true;
}

using SingleByteTable = std::array<char16_t, 128>;

// The upper halves of every single-byte encoding ICU decodes, built on first
// use. An encoding ICU cannot load is left out (and decoded as UTF-8).
const std::map<Encoding, SingleByteTable>& single_byte_tables() {
  // Leaked on purpose: workers may still decode while the process exits.
  static const auto* const tables = new std::map<Encoding, SingleByteTable>([] {
    std::string upper_half;
    for (int byte = 0x80; byte <= 0xFF; ++byte) upper_half += static_cast<char>(byte);
    std::map<Encoding, SingleByteTable> built;
    for (const SingleByteSource& source : kSingleByteSources) {
      std::optional<std::u16string> units = icu_to_utf16(source.icu_name, upper_half);
      if (!units || units->size() != 128) continue;
      std::ranges::copy(*units, built[source.encoding].begin());
    }
    for (const SingleByteFix& fix : kSingleByteFixes) {
      if (auto table = built.find(fix.encoding); table != built.end()) {
        table->second[fix.byte - 0x80] = fix.code_point;
      }
    }
    return built;
  }());
  return *tables;
}

}  // namespace

std::string decode_text(Encoding encoding, std::string_view bytes) {
  switch (encoding) {
    case Encoding::kUtf8:
      return decode_utf8(bytes);
    case Encoding::kUtf16Le:
      return decode_utf16(bytes, false);
    case Encoding::kUtf16Be:
      return decode_utf16(bytes, true);
    case Encoding::kWindows1252:
      return decode_single_byte(bytes, kWindows1252High);
    case Encoding::kIso8859_16:
      return decode_single_byte(bytes, kIso8859_16High);
    case Encoding::kXUserDefined:
      return decode_x_user_defined(bytes);
    case Encoding::kReplacement:
      return bytes.empty() ? "" : "\uFFFD";
    default:
      break;
  }
  if (auto table = single_byte_tables().find(encoding); table != single_byte_tables().end()) {
    return decode_single_byte(bytes, table->second);
  }
  if (const char* name = multi_byte_icu_name(encoding)) {
    std::string out;
    out.reserve(bytes.size() * 3 / 2);
    if (encoding != Encoding::kShiftJis) {
      if (append_with_icu(out, name, bytes)) return out;
    } else {
      // ICU's Shift_JIS swaps three ASCII controls the IBM way. None of them
      // can be part of a two-byte character, so they are taken here as ASCII.
      bool decoded = true;
      while (decoded && !bytes.empty()) {
        const size_t control = std::min(bytes.find_first_of("\x1A\x1C\x7F"), bytes.size());
        decoded = append_with_icu(out, name, bytes.substr(0, control));
        if (control < bytes.size()) out += bytes[control];
        bytes.remove_prefix(std::min(control + 1, bytes.size()));
      }
      if (decoded) return out;
    }
  }
  // Only if ICU cannot load a converter: decode as for a label nobody knows.
  return decode_utf8(bytes);
}

}  // namespace tavrin::net
