#include "common/json_writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "common/rfc3339.h"

namespace tavrin::common {
namespace {

// ASCII bytes that JSON strings cannot hold as they are: quote, backslash
// and control characters.
constexpr auto kNeedsEscape = [] {
  std::array<bool, 128> table{};
  for (int c = 0; c < 0x20; ++c) table[c] = true;
  table['"'] = true;
  table['\\'] = true;
  return table;
}();

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Whether any of the eight bytes in `word` needs a closer look: an escape or
// a byte of a multi-byte sequence, which must be checked. Most text needs
// neither, so it is checked a word at a time (bit tricks from "Bit Twiddling
// Hacks": a byte is zero, or below n, exactly when its high bit survives).
bool word_needs_care(std::uint64_t word) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighs = 0x8080808080808080;
  const auto has_zero = [](std::uint64_t v) { return (v - kOnes) & ~v & kHighs; };
  const std::uint64_t below_space = (word - kOnes * 0x20) & ~word & kHighs;
  return (below_space | has_zero(word ^ (kOnes * '"')) | has_zero(word ^ (kOnes * '\\')) |
          (word & kHighs)) != 0;
}

// The length of the sequence that starts with the non-ASCII byte at `p`
// (`left` bytes from there on), when it is well-formed UTF-8 (Unicode's
// table 3-7: no overlong forms, no surrogates, nothing above U+10FFFF);
// otherwise 0, and `broken` the length of its longest valid start, at least
// one byte.
std::size_t utf8_sequence(const unsigned char* p, std::size_t left, std::size_t& broken) {
  const unsigned char lead = p[0];
  const auto trailing = [&](std::size_t k) { return k < left && (p[k] & 0xC0) == 0x80; };
  // The second byte's range, narrower after some leads; every later byte is 80..BF.
  const auto second = [&](unsigned char low, unsigned char high) {
    return left > 1 && p[1] >= low && p[1] <= high;
  };
  std::size_t length = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = second(0x80, 0xBF) ? 2 : 0;
    broken = 1;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    const bool started = second(lead == 0xE0 ? 0xA0 : 0x80, lead == 0xED ? 0x9F : 0xBF);
    length = started && trailing(2) ? 3 : 0;
    broken = started ? 2 : 1;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    const bool started = second(lead == 0xF0 ? 0x90 : 0x80, lead == 0xF4 ? 0x8F : 0xBF);
    const std::size_t valid = !started ? 1 : !trailing(2) ? 2 : !trailing(3) ? 3 : 4;
    length = valid == 4 ? 4 : 0;
    broken = valid;
  } else {
    broken = 1;
  }
  return length;
}

void append_escape(std::string& out, unsigned char c) {
  static constexpr char kHex[] = "0123456789abcdef";
  switch (c) {
    case '"':
      out.append("\\\"");
      break;
    case '\\':
      out.append("\\\\");
      break;
    case '\n':
      out.append("\\n");
      break;
    case '\r':
      out.append("\\r");
      break;
    case '\t':
      out.append("\\t");
      break;
    case '\b':
      out.append("\\b");
      break;
    case '\f':
      out.append("\\f");
      break;
    default:
      out.append("\\u00");
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0f]);
  }
}

}  // namespace

void JsonWriter::separate() {
  if (needs_comma_) out_.push_back(',');
  needs_comma_ = true;
}

JsonWriter& JsonWriter::begin_object() {
  separate();
  out_.push_back('{');
  needs_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_.push_back('}');
  needs_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  separate();
  out_.push_back('[');
  needs_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_.push_back(']');
  needs_comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  separate();
  append_string(name);
  out_.push_back(':');
  needs_comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::string(std::string_view text) {
  separate();
  append_string(text);
  return *this;
}

JsonWriter& JsonWriter::optional_string(const std::optional<std::string>& text) {
  return text ? string(*text) : null();
}

JsonWriter& JsonWriter::number(double value) {
  if (!std::isfinite(value)) return null();
  separate();
  char digits[32];
  const auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
  out_.append(digits, end);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  separate();
  out_.append(value ? "true" : "false");
  return *this;
}

JsonWriter& JsonWriter::null() {
  separate();
  out_.append("null");
  return *this;
}

JsonWriter& JsonWriter::utc_time(std::chrono::sys_seconds utc, std::uint32_t nanos) {
  separate();
  out_.push_back('"');
  append_rfc3339_utc(out_, utc, nanos);
  out_.push_back('"');
  return *this;
}

void JsonWriter::append_string(std::string_view text) {
  out_.push_back('"');
  std::size_t run = 0;  // start of the bytes not yet copied, all to be kept as they are
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + 8 <= text.size()) {
      std::uint64_t word;
      std::memcpy(&word, text.data() + i, 8);
      if (!word_needs_care(word)) {
        i += 8;
        continue;
      }
    }
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80) {
      ++i;
      if (!kNeedsEscape[c]) continue;
      out_.append(text, run, i - 1 - run);
      append_escape(out_, c);
      run = i;
      continue;
    }
    // Multi-byte sequences come in runs (a word, a line of another
    // script): check them one after another before words again.
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    while (i < text.size() && bytes[i] >= 0x80) {
      std::size_t broken = 0;
      if (const std::size_t length = utf8_sequence(bytes + i, text.size() - i, broken)) {
        i += length;
        continue;
      }
      out_.append(text, run, i - run);
      out_.append(kReplacement);
      i += broken;
      run = i;
    }
  }
  out_.append(text, run, text.size() - run);
  out_.push_back('"');
}

}  // namespace tavrin::common
