/*
 * Extracts feed links from HTTP Link header values. LinkReader walks one value from left to right
 * and yields each link as its target plus a map of lower-cased parameters. It yields nullopt for
 * an empty or malformed piece, after which reading resumes past the next comma. link_header_feeds
 * keeps the alternate links of a feed type and resolves their targets against the page address. It
 * takes the title from a decodable title* before title.
 */
#include "feeds/link_header.h"

#include <map>
#include <optional>
#include <string_view>

#include "common/ascii.h"

namespace tavrin::feeds {
namespace {

bool is_blank(char c) {
  return common::is_blank(c, common::kSpaceTab);
}

// Reads one Link header value a piece at a time.
class LinkReader {
 public:
  // Only a view is held, so the text must outlive the reader.
  explicit LinkReader(std::string_view text) : text_(text) {}

  bool at_end() {
    skip_blanks();
    return pos_ >= text_.size();
  }

  // One link: its target and its parameters (names lower case, the first
  // occurrence of a name wins). nullopt for a malformed link, which is
  // skipped up to the next comma outside quotes.
  std::optional<std::pair<std::string, std::map<std::string, std::string>>> next() {
    skip_blanks();
    // An empty list element, as in " , ,", consumes its comma and yields nullopt.
    if (peek() == ',') {
      ++pos_;
      return std::nullopt;
    }
    // Without a leading < or any later >, the whole link is malformed; otherwise the target is
    // everything up to the first >.
    if (peek() != '<' || text_.find('>', pos_) == std::string_view::npos) return skip_link();
    const size_t close = text_.find('>', pos_);
    std::string target(text_.substr(pos_ + 1, close - pos_ - 1));
    pos_ = close + 1;
    std::map<std::string, std::string> params;
    for (skip_blanks(); peek() == ';'; skip_blanks()) {
      ++pos_;
      skip_blanks();
      std::string name;
      while (pos_ < text_.size() && !is_blank(peek()) && peek() != '=' && peek() != ';' &&
             peek() != ',') {
        name.push_back(common::ascii_lower(text_[pos_++]));
      }
      skip_blanks();
      std::string value;
      if (peek() == '=') {
        ++pos_;
        skip_blanks();
        value = peek() == '"' ? quoted() : token();
      }
      // try_emplace keeps the first value of a repeated name. A parameter without = gets an empty
      // value, and one without a name is dropped.
      if (!name.empty()) params.try_emplace(std::move(name), std::move(value));
    }
    // Anything but a comma after the parameters, as in "</a> junk", makes the link malformed even
    // though its target was read.
    if (pos_ < text_.size() && peek() != ',') return skip_link();
    if (pos_ < text_.size()) ++pos_;
    return std::pair(std::move(target), std::move(params));
  }

 private:
  // '\0' at the end matches none of the delimiters the callers test for.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void skip_blanks() {
    while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  }

  std::string token() {
    std::string value;
    while (pos_ < text_.size() && !is_blank(peek()) && peek() != ';' && peek() != ',') {
      value.push_back(text_[pos_++]);
    }
    return value;
  }

  // A quoted string with backslash escapes; an unterminated one runs to the end.
  std::string quoted() {
    std::string value;
    for (++pos_; pos_ < text_.size() && text_[pos_] != '"'; ++pos_) {
      // A backslash keeps the next character as it is; a backslash as the last character is kept
      // itself.
      if (text_[pos_] == '\\' && pos_ + 1 < text_.size()) ++pos_;
      value.push_back(text_[pos_]);
    }
    if (pos_ < text_.size()) ++pos_;
    return value;
  }

  std::nullopt_t skip_link() {
    bool in_quotes = false;
    for (; pos_ < text_.size(); ++pos_) {
      if (text_[pos_] == '"') in_quotes = !in_quotes;
      if (text_[pos_] == ',' && !in_quotes) {
        ++pos_;
        break;
      }
    }
    return std::nullopt;
  }

  std::string_view text_;
  size_t pos_ = 0;
};

// An RFC 8187 extended value in UTF-8 ("UTF-8'en'Caf%C3%A9"); nullopt for
// any other charset or a broken percent escape.
std::optional<std::string> extended_value(std::string_view value) {
  // For "UTF-8'en'Caf%C3%A9", first is 5 and second is 8. The language tag between them is
  // ignored, and decoding starts at index 9, giving "Caf" then the bytes 0xC3 and 0xA9 (12*16+3 is
  // 195, that is 0xC3).
  const size_t first = value.find('\'');
  const size_t second = first == std::string_view::npos ? first : value.find('\'', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  if (!common::ascii_iequals(value.substr(0, first), "utf-8")) return std::nullopt;
  std::string decoded;
  for (size_t i = second + 1; i < value.size(); ++i) {
    if (value[i] != '%') {
      decoded.push_back(value[i]);
      continue;
    }
    // A % needs two more characters, so a "%C" at the end fails instead of reading past the value.
    if (i + 2 >= value.size()) return std::nullopt;
    const int high = common::hex_digit_value(value[i + 1]);
    const int low = common::hex_digit_value(value[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    decoded.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return decoded;
}

}  // namespace

std::vector<FeedLink> link_header_feeds(const std::vector<std::string>& values,
                                        const net::Url& page_url) {
  std::vector<FeedLink> feeds;
  for (const std::string& value : values) {
    LinkReader reader(value);
    while (!reader.at_end()) {
      auto link = reader.next();
      if (!link) continue;
      auto& [target, params] = *link;
      // operator[] reads a missing parameter as an empty string.
      if (!is_alternate_rel(params["rel"])) continue;
      auto type = feed_media_type(params["type"]);
      if (!type) continue;
      auto url = page_url.join(target);
      if (!url) continue;
      std::optional<std::string> title;
      // A title* that is not UTF-8 or has a broken escape leaves title empty, so the plain title
      // is used instead; with neither parameter, the title is an empty string.
      if (auto extended = params.find("title*"); extended != params.end()) {
        title = extended_value(extended->second);
      }
      if (!title) title = params["title"];
      add_feed_link(feeds, {std::move(*title), url->text(), std::move(*type)});
    }
  }
  return feeds;
}

}  // namespace tavrin::feeds
