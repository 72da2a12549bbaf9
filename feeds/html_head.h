#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feeds/feed_link.h"
#include "net/url.h"

namespace tavrin::feeds {

// Only this much of a page is read. Feed links sit in the head, near the
// start; and the HTML tree builder slows down with the square of the nesting
// depth, so a hostile page of deeply nested elements could otherwise hold a
// worker for minutes.
inline constexpr std::size_t kHtmlReadLimit = 128 * 1024;

// What the head of an HTML page says about feeds and about itself.
struct HtmlHead {
  // Every `link` whose rel holds "alternate" and whose type is RSS or Atom, in
  // document order, its href resolved against the base address (the first
  // `base` with an href in the head, itself resolved against the page
  // address; else the page address). Links without a usable http(s) href are
  // left out, and so are repeats of an address.
  std::vector<FeedLink> feeds;
  // The encoding label of `<meta charset>` or of a Content-Type given in
  // `<meta http-equiv>`, the first one in the head; nullopt when none.
  std::optional<std::string> charset;
};

// Reads `html` (UTF-8 text, decoded from the page's bytes) with an HTML5
// tree builder, as browsers would: unclosed elements, attributes in any
// quoting and names in any case are all fine. `page_url` is the address the
// page came from, after redirects. Pure; safe on untrusted text.
HtmlHead read_html_head(std::string_view html, const net::Url& page_url);

}  // namespace tavrin::feeds
