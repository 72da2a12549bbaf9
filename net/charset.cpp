#include "net/charset.h"

#include <algorithm>

#include "net/encoding_labels.h"
#include "net/text_decoders.h"

namespace tavrin::net {
namespace {

bool is_token_char(char c) {
  static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         extra.find(c) != std::string_view::npos;
}

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

bool iequals(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// Reads a media type value left to right; every step fails on bad syntax.
class MediaTypeReader {
 public:
  explicit MediaTypeReader(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ == text_.size(); }
  void skip_blanks() {
    while (!at_end() && is_blank(text_[position_])) ++position_;
  }
  bool take(char c) {
    if (at_end() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  std::optional<std::string_view> token() {
    const size_t start = position_;
    while (!at_end() && is_token_char(text_[position_])) ++position_;
    if (position_ == start) return std::nullopt;
    return text_.substr(start, position_ - start);
  }
  std::optional<std::string> quoted_string() {
    std::string value;
    while (!at_end()) {
      char c = text_[position_++];
      if (c == '"') return value;
      if (c == '\\') {
        if (at_end()) return std::nullopt;
        c = text_[position_++];
      }
      value += c;
    }
    return std::nullopt;  // unterminated
  }

 private:
  std::string_view text_;
  size_t position_ = 0;
};

}  // namespace

std::optional<std::string> charset_parameter(std::string_view content_type) {
  const bool visible = std::ranges::all_of(
      content_type, [](char c) { return c == '\t' || (c >= 0x20 && c <= 0x7E); });
  if (!visible) return std::nullopt;

  MediaTypeReader reader(content_type);
  reader.skip_blanks();
  if (!reader.token() || !reader.take('/') || !reader.token()) return std::nullopt;
  std::optional<std::string> charset;
  for (;;) {
    reader.skip_blanks();
    if (reader.at_end()) return charset;
    if (!reader.take(';')) return std::nullopt;
    reader.skip_blanks();
    if (reader.at_end()) return charset;  // a trailing ";" is harmless
    const std::optional<std::string_view> name = reader.token();
    if (!name || !reader.take('=')) return std::nullopt;
    std::optional<std::string> value;
    if (reader.take('"')) {
      value = reader.quoted_string();
    } else if (std::optional<std::string_view> token = reader.token()) {
      value = std::string(*token);
    }
    if (!value) return std::nullopt;
    if (!charset && iequals(*name, "charset")) charset = std::move(value);
  }
}

std::string decode_body_text(std::string_view content_type, std::string_view body) {
  Encoding encoding = Encoding::kUtf8;
  if (std::optional<std::string> label = charset_parameter(content_type)) {
    encoding = encoding_for_label(*label).value_or(Encoding::kUtf8);
  }
  if (body.starts_with("\xEF\xBB\xBF")) {
    encoding = Encoding::kUtf8;
    body.remove_prefix(3);
  } else if (body.starts_with("\xFE\xFF")) {
    encoding = Encoding::kUtf16Be;
    body.remove_prefix(2);
  } else if (body.starts_with("\xFF\xFE")) {
    encoding = Encoding::kUtf16Le;
    body.remove_prefix(2);
  }
  return decode_text(encoding, body);
}

}  // namespace tavrin::net
