#include "net/charset.h"

#include <algorithm>

#include "common/ascii.h"
#include "net/encoding_labels.h"
#include "net/text_decoders.h"

namespace tavrin::net {
namespace {

// Reads a media type value left to right; every step fails on bad syntax.
class MediaTypeReader {
 public:
  explicit MediaTypeReader(std::string_view text) : text_(text) {}

  bool at_end() const { return position_ == text_.size(); }
  void skip_blanks() {
    while (!at_end() && common::is_blank(text_[position_], common::kSpaceTab)) ++position_;
  }
  bool take(char c) {
    if (at_end() || text_[position_] != c) return false;
    ++position_;
    return true;
  }
  std::optional<std::string_view> token() {
    const size_t start = position_;
    while (!at_end() && common::is_token_char(text_[position_])) ++position_;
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
    if (!charset && common::ascii_iequals(*name, "charset")) charset = std::move(value);
  }
}

std::optional<std::string_view> xml_declaration_encoding(std::string_view body) {
  const auto is_space = [](char c) { return common::is_blank(c, common::kSpaceTabCrLf); };
  // Blank lines before the declaration are let through by the feed readers
  // too, so they must not hide it here.
  body = common::trim_start(body, common::kSpaceTabCrLf);
  if (!body.starts_with("<?xml") || body.size() < 6 || !is_space(body[5])) return std::nullopt;
  // A declaration is short; one that does not end soon is not one.
  constexpr std::size_t kMaxDeclaration = 1024;
  const std::size_t end = body.substr(0, kMaxDeclaration).find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view declaration = body.substr(6, end - 6);
  for (;;) {
    const std::size_t found = declaration.find("encoding");
    if (found == std::string_view::npos) return std::nullopt;
    // Only a pseudo-attribute name counts, not "encoding" inside a version value.
    const bool at_name_start = found == 0 || is_space(declaration[found - 1]);
    declaration.remove_prefix(found + 8);
    if (!at_name_start) continue;
    declaration = common::trim_start(declaration, common::kSpaceTabCrLf);
    if (declaration.empty() || declaration.front() != '=') continue;
    declaration = common::trim_start(declaration.substr(1), common::kSpaceTabCrLf);
    if (declaration.empty() || (declaration.front() != '"' && declaration.front() != '\'')) {
      return std::nullopt;
    }
    const char quote = declaration.front();
    declaration.remove_prefix(1);
    const std::size_t close = declaration.find(quote);
    if (close == std::string_view::npos) return std::nullopt;
    return declaration.substr(0, close);
  }
}

std::string decode_body_text(std::string_view content_type, std::string_view body) {
  std::optional<Encoding> encoding;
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
  if (!encoding) {
    if (std::optional<std::string> label = charset_parameter(content_type)) {
      encoding = encoding_for_label(*label);
    }
  }
  if (!encoding) {
    if (std::optional<std::string_view> label = xml_declaration_encoding(body)) {
      encoding = encoding_for_label(*label);
      // The declaration was read as ASCII, so the bytes cannot be UTF-16;
      // browsers read such a document as UTF-8.
      if (encoding == Encoding::kUtf16Be || encoding == Encoding::kUtf16Le) {
        encoding = Encoding::kUtf8;
      }
    }
  }
  return decode_text(encoding.value_or(Encoding::kUtf8), body);
}

}  // namespace tavrin::net
