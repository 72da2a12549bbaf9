#include "host/commands/link_opener.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>

namespace tavrin::host {
namespace {

// ICU's \w is the Unicode word character class. `[^\n]` rather than `.`:
// ICU's dot also stops at CR, NEL and the Unicode line separators, while
// only a line feed may end the tail here.
constexpr char kAcceptanceRule[] = R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+))[^\n]+)";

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

std::expected<void, std::string> open_url(const Platform& platform, const std::string& url) {
  if (!is_openable_link(url)) {
    return std::unexpected(
        std::string("Failed to open URL: the link was refused because it is not a web, mail or "
                    "telephone link"));
  }
  auto opened = platform.open_with_default_handler(url);
  if (!opened) return std::unexpected("Failed to open URL: " + opened.error());
  return {};
}

}  // namespace tavrin::host
