#include "feeds/html_charset.h"

#include <algorithm>
#include <vector>

#include "common/ascii.h"
#include "net/charset.h"
#include "net/text_decoders.h"

namespace tavrin::feeds {
namespace {

bool is_space(char c) {
  return common::is_blank(c, common::kHtmlSpace);
}

// "<" or "</" and a letter: a tag the prescan steps over.
bool is_tag_start(std::string_view rest) {
  if (rest.size() > 1 && rest[0] == '<' && rest[1] == '/') rest.remove_prefix(1);
  return rest.size() > 1 && rest[0] == '<' && common::is_ascii_alpha(rest[1]);
}

struct Attribute {
  std::string name;
  std::string value;
};

// The encoding a meta's content value names after "charset=", as browsers
// read it: the first "charset" followed by "=", the value quoted or up to a
// blank or ";". `content` is already in lower case.
std::optional<net::Encoding> content_charset(std::string_view content) {
  for (std::size_t found = content.find("charset"); found != std::string_view::npos;
       found = content.find("charset")) {
    content = common::trim_start(content.substr(found + 7), common::kHtmlSpace);
    if (content.empty() || content.front() != '=') continue;
    content = common::trim_start(content.substr(1), common::kHtmlSpace);
    if (content.empty()) return std::nullopt;
    if (content.front() == '"' || content.front() == '\'') {
      const std::size_t close = content.find(content.front(), 1);
      if (close == std::string_view::npos) return std::nullopt;
      return net::encoding_for_label(content.substr(1, close - 1));
    }
    constexpr std::string_view kValueEnd = " \t\n\f\r;";  // HTML's blanks and ";"
    return net::encoding_for_label(content.substr(0, content.find_first_of(kValueEnd)));
  }
  return std::nullopt;
}

// Walks the bytes as the HTML standard's encoding prescan does. Running off
// the end anywhere inside a tag ends the walk without an answer.
class Prescan {
 public:
  explicit Prescan(std::string_view bytes) : bytes_(bytes.substr(0, kCharsetPrescanBytes)) {}

  std::optional<net::Encoding> run() {
    while (at_ < bytes_.size()) {
      const std::string_view rest = bytes_.substr(at_);
      if (rest.starts_with("<!--")) {
        // "<!-->" is a whole comment: its "--" may be the opening's.
        if (!skip_past("-->", at_ + 2)) return std::nullopt;
      } else if (rest.size() > 5 && common::ascii_iequals(rest.substr(0, 5), "<meta") &&
                 (is_space(rest[5]) || rest[5] == '/')) {
        at_ += 5;
        if (auto encoding = meta()) return encoding;
      } else if (is_tag_start(rest)) {
        // Another tag: its attribute values may hold "<meta", which is no tag.
        while (at_ < bytes_.size() && !is_space(bytes_[at_]) && bytes_[at_] != '>') ++at_;
        while (next_attribute()) {
        }
      } else if (rest.starts_with("<!") || rest.starts_with("</") || rest.starts_with("<?")) {
        if (!skip_past(">", at_)) return std::nullopt;
      }
      ++at_;
    }
    return std::nullopt;
  }

 private:
  bool at_end() const { return at_ >= bytes_.size(); }
  char current() const { return bytes_[at_]; }

  // Moves to the last byte of the first `text` at or after `from`.
  bool skip_past(std::string_view text, std::size_t from) {
    const std::size_t found = bytes_.find(text, from);
    if (found == std::string_view::npos) return false;
    at_ = found + text.size() - 1;
    return true;
  }

  void skip_spaces() {
    while (!at_end() && is_space(current())) ++at_;
  }

  // The tag's next attribute, name and value in lower case; nullopt at the
  // tag's ">" (left for the caller) or at the end of the bytes.
  std::optional<Attribute> next_attribute() {
    while (!at_end() && (is_space(current()) || current() == '/')) ++at_;
    if (at_end() || current() == '>') return std::nullopt;
    Attribute attribute;
    for (;; ++at_) {
      if (at_end()) return std::nullopt;
      const char c = current();
      if (c == '=' && !attribute.name.empty()) break;
      if (is_space(c)) {
        skip_spaces();
        if (at_end()) return std::nullopt;
        if (current() != '=') return attribute;
        break;
      }
      if (c == '/' || c == '>') return attribute;
      attribute.name += common::ascii_lower(c);
    }
    ++at_;  // the "="
    skip_spaces();
    if (at_end()) return std::nullopt;
    if (current() == '"' || current() == '\'') {
      const char quote = current();
      for (++at_; !at_end(); ++at_) {
        if (current() == quote) {
          ++at_;
          return attribute;
        }
        attribute.value += common::ascii_lower(current());
      }
      return std::nullopt;
    }
    if (current() == '>') return attribute;
    for (; !at_end(); ++at_) {
      if (is_space(current()) || current() == '>') return attribute;
      attribute.value += common::ascii_lower(current());
    }
    return std::nullopt;
  }

  // Reads a meta's attributes (the first of each name counts) and answers
  // the encoding it declares, if it declares one.
  std::optional<net::Encoding> meta() {
    std::vector<std::string> seen;
    bool got_pragma = false;
    std::optional<bool> need_pragma;
    std::optional<net::Encoding> charset;
    while (auto attribute = next_attribute()) {
      if (std::ranges::find(seen, attribute->name) != seen.end()) continue;
      seen.push_back(attribute->name);
      if (attribute->name == "http-equiv") {
        got_pragma = got_pragma || attribute->value == "content-type";
      } else if (attribute->name == "content" && !need_pragma) {
        // Only while no charset attribute has come first.
        charset = content_charset(attribute->value);
        if (charset) need_pragma = true;
      } else if (attribute->name == "charset") {
        charset = net::encoding_for_label(attribute->value);
        need_pragma = false;
      }
    }
    if (at_end() || !charset || !need_pragma || (*need_pragma && !got_pragma)) return std::nullopt;
    if (*charset == net::Encoding::kUtf16Le || *charset == net::Encoding::kUtf16Be) {
      return net::Encoding::kUtf8;
    }
    if (*charset == net::Encoding::kXUserDefined) return net::Encoding::kWindows1252;
    return charset;
  }

  std::string_view bytes_;
  std::size_t at_ = 0;
};

bool starts_with_bom(std::string_view bytes) {
  return bytes.starts_with("\xEF\xBB\xBF") || bytes.starts_with("\xFE\xFF") ||
         bytes.starts_with("\xFF\xFE");
}

}  // namespace

std::optional<net::Encoding> meta_charset(std::string_view bytes) {
  return Prescan(bytes).run();
}

std::string decode_html(std::string_view content_type, std::string_view bytes) {
  // A mark or a known Content-Type charset decide as they do for every body.
  const auto label = net::charset_parameter(content_type);
  if (starts_with_bom(bytes) || (label && net::encoding_for_label(*label))) {
    return net::decode_body_text(content_type, bytes);
  }
  return net::decode_text(meta_charset(bytes).value_or(net::Encoding::kUtf8), bytes);
}

}  // namespace tavrin::feeds
