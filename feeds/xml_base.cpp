#include "feeds/xml_base.h"

#include "common/ascii.h"

namespace tavrin::feeds {
namespace {

// Whether `reference` starts with a scheme ("mailto:", "javascript:"), read
// as the URL Standard reads one: leading blanks and control characters
// skipped, a letter, then letters, digits, "+", "-" or "." up to a colon.
bool has_scheme(std::string_view reference) {
  std::size_t i = 0;
  while (i < reference.size() && static_cast<unsigned char>(reference[i]) <= 0x20) ++i;
  if (i == reference.size() || !common::is_ascii_alpha(reference[i])) return false;
  for (++i; i < reference.size(); ++i) {
    const char c = reference[i];
    if (c == ':') return true;
    if (!common::is_ascii_alpha(c) && !common::is_ascii_digit(c) && c != '+' && c != '-' &&
        c != '.') {
      return false;
    }
  }
  return false;
}

}  // namespace

XmlBase::XmlBase(std::string_view document_url) {
  if (auto base = net::Url::parse(document_url)) scopes_.push_back({0, std::move(*base)});
}

void XmlBase::enter(const XML_Char** attributes) {
  ++depth_;
  for (const XML_Char** a = attributes; *a != nullptr; a += 2) {
    // The xml prefix is bound by XML itself and cannot be redeclared.
    if (std::string_view(a[0]) != "xml:base") continue;
    auto base = scopes_.empty() ? net::Url::parse(a[1]) : scopes_.back().base.join(a[1]);
    if (base) scopes_.push_back({depth_, std::move(*base)});
    return;
  }
}

void XmlBase::leave() {
  if (!scopes_.empty() && scopes_.back().depth == depth_) scopes_.pop_back();
  --depth_;
}

std::string XmlBase::resolve(std::string reference) const {
  // A blank reference would resolve to the base itself: no link is no link.
  const bool blank = common::trim(reference, common::kHtmlSpace).empty();
  if (blank || scopes_.empty() || has_scheme(reference)) return reference;
  auto resolved = scopes_.back().base.join(reference);
  return resolved ? resolved->text() : reference;
}

}  // namespace tavrin::feeds
