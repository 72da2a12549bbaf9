#include "host/commands/link_opener.h"

#include <unicode/regex.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <memory>

#include "common/ascii.h"
#include "common/percent_decoding.h"
#include "net/url.h"

namespace tavrin::host {
namespace {

// ICU's \w is the Unicode word character class. `[^\n]` rather than `.`:
// ICU's dot also stops at CR, NEL and the Unicode line separators, while
// only a line feed may end the tail here.
constexpr char kAcceptanceRule[] = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+))[^\n]+)";

constexpr std::string_view kRefusal = "Failed to open URL: the link was refused because ";

// The mail fields a link may fill in; any other (attach, to, from, ...) is
// dropped.
constexpr std::array<std::string_view, 4> kMailFields = {"subject", "body", "cc", "bcc"};

// Compiled once; a RegexPattern is immutable and may be shared by threads,
// each using its own matcher. Null if the pattern failed to compile, which
// then refuses every link.
const icu::RegexPattern* acceptance_pattern() {
  static const std::unique_ptr<icu::RegexPattern> pattern = [] {
    UErrorCode status = U_ZERO_ERROR;
    UParseError where;
    std::unique_ptr<icu::RegexPattern> compiled(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8(kAcceptanceRule), 0, where, status));
    return U_SUCCESS(status) ? std::move(compiled) : nullptr;
  }();
  return pattern.get();
}

// Whether `text` is UTF-8 without control characters and, unless
// `spaces_allowed`, without white space of any script.
bool is_clean_text(std::string_view text, bool spaces_allowed) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const auto length = static_cast<int32_t>(text.size());
  for (int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(bytes, i, length, c);
    if (c < 0 || u_charType(c) == U_CONTROL_CHAR) return false;
    if (!spaces_allowed && u_isUWhiteSpace(c)) return false;
  }
  return true;
}

std::expected<std::string, std::string> safe_web_link(std::string_view link) {
  if (!is_clean_text(link, false)) {
    return std::unexpected(std::string(kRefusal) +
                           "a web address may not hold white space or control characters");
  }
  if (!net::Url::parse(link)) {
    return std::unexpected(std::string(kRefusal) + "it is not a valid web address");
  }
  return std::string(link);
}

// "mailto:" followed by the addresses and the kept fields. A field's name is
// compared decoded and in any letter case, as mail clients read it.
std::expected<std::string, std::string> safe_mail_link(std::string_view link) {
  if (!is_clean_text(link, true)) {
    return std::unexpected(std::string(kRefusal) + "a mail link may not hold control characters");
  }
  std::string_view rest = link.substr(std::string_view("mailto:").size());
  const std::size_t question = rest.find('?');
  std::string safe = "mailto:" + std::string(rest.substr(0, question));
  if (question == std::string_view::npos) return safe;
  std::string_view fields = rest.substr(question + 1);
  char separator = '?';
  while (!fields.empty()) {
    const std::size_t end = fields.find('&');
    const std::string_view field = fields.substr(0, end);
    fields = end == std::string_view::npos ? std::string_view() : fields.substr(end + 1);
    const std::string name =
        common::ascii_lowercase(common::percent_decode(field.substr(0, field.find('='))));
    if (std::ranges::find(kMailFields, name) == kMailFields.end()) continue;
    safe += separator;
    safe += field;
    separator = '&';
  }
  return safe;
}

std::expected<std::string, std::string> safe_phone_link(std::string_view link) {
  const std::string_view number = link.substr(std::string_view("tel:").size());
  const bool phone_characters = std::ranges::all_of(number, [](char c) {
    return common::is_ascii_digit(c) || c == '+' || c == '-' || c == '.' || c == '(' || c == ')';
  });
  if (!phone_characters) {
    return std::unexpected(std::string(kRefusal) + "a telephone link may hold only a phone number");
  }
  return std::string(link);
}

}  // namespace

bool is_openable_link(std::string_view link) {
  const icu::RegexPattern* pattern = acceptance_pattern();
  if (pattern == nullptr) return false;
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(link);
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(text, status));
  if (U_FAILURE(status)) return false;
  const bool matched = matcher->lookingAt(status);
  return U_SUCCESS(status) && matched;
}

std::expected<std::string, std::string> safe_link(std::string_view link) {
  if (link.starts_with("mailto:")) return safe_mail_link(link);
  if (link.starts_with("tel:")) return safe_phone_link(link);
  return safe_web_link(link);
}

std::expected<void, std::string> open_url(const Platform& platform, const std::string& url) {
  if (!is_openable_link(url)) {
    return std::unexpected(std::string(kRefusal) + "it is not a web, mail or telephone link");
  }
  auto link = safe_link(url);
  if (!link) return std::unexpected(std::move(link.error()));
  auto opened = platform.open_with_default_handler(*link);
  if (!opened) return std::unexpected("Failed to open URL: " + opened.error());
  return {};
}

}  // namespace tavrin::host
