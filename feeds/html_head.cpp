/*
 * Parses at most kHtmlReadLimit bytes of a page with Gumbo, finds the head element among the
 * root's children and flattens its descendant elements into one list in tree order. A first pass
 * over that list picks the base address from the first base element with an href. A second pass
 * takes the charset from the first meta that yields one, and collects alternate feed links
 * resolved against that base.
 */
#include "feeds/html_head.h"

#include <gumbo.h>

#include <algorithm>
#include <memory>

#include "common/ascii.h"
#include "net/charset.h"

namespace tavrin::feeds {
namespace {

// Frees the Gumbo output when read_html_head returns, on every path.
struct GumboDeleter {
  void operator()(GumboOutput* output) const {
    gumbo_destroy_output(&kGumboDefaultOptions, output);
  }
};

// An absent attribute and an empty one both give an empty view, so callers that must tell them
// apart use has_attribute.
std::string_view attribute(const GumboElement& element, const char* name) {
  const GumboAttribute* found = gumbo_get_attribute(&element.attributes, name);
  return found ? std::string_view(found->value) : std::string_view();
}

bool has_attribute(const GumboElement& element, const char* name) {
  return gumbo_get_attribute(&element.attributes, name) != nullptr;
}

std::string trimmed(std::string_view text) {
  return std::string(common::trim(text, common::kHtmlSpace));
}

// The head's elements in tree order. Template contents are inert and stay out.
void collect_elements(const GumboNode& node, std::vector<const GumboElement*>& out) {
  const GumboVector& children = node.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type != GUMBO_NODE_ELEMENT) continue;
    out.push_back(&child->v.element);
    collect_elements(*child, out);
  }
}

// Only the root's direct children are looked at; nullptr when none of them is a head.
const GumboNode* find_head(const GumboNode& root) {
  const GumboVector& children = root.v.element.children;
  for (unsigned i = 0; i < children.length; ++i) {
    const auto* child = static_cast<const GumboNode*>(children.data[i]);
    if (child->type == GUMBO_NODE_ELEMENT && child->v.element.tag == GUMBO_TAG_HEAD) return child;
  }
  return nullptr;
}

// A charset attribute wins even when it is empty or unrecognised; content is read only when
// http-equiv equals content-type, ignoring ASCII case.
std::optional<std::string> meta_charset(const GumboElement& meta) {
  if (has_attribute(meta, "charset")) return trimmed(attribute(meta, "charset"));
  if (common::ascii_iequals(attribute(meta, "http-equiv"), "content-type")) {
    return net::charset_parameter(attribute(meta, "content"));
  }
  return std::nullopt;
}

}  // namespace

HtmlHead read_html_head(std::string_view html, const net::Url& page_url) {
  html = html.substr(0, std::min(html.size(), kHtmlReadLimit));
  GumboOptions options = kGumboDefaultOptions;
  options.max_errors = 0;  // parse errors are of no use here, and each one copies the open elements
  std::unique_ptr<GumboOutput, GumboDeleter> output(
      gumbo_parse_with_options(&options, html.data(), html.size()));

  HtmlHead head;
  const GumboNode* head_node = output ? find_head(*output->root) : nullptr;
  if (!head_node) return head;
  std::vector<const GumboElement*> elements;
  collect_elements(*head_node, elements);

  net::Url base = page_url;
  for (const GumboElement* element : elements) {
    if (element->tag != GUMBO_TAG_BASE || !has_attribute(*element, "href")) continue;
    // The loop stops at the first base with an href even when that href does not resolve, which
    // leaves the page address as the base.
    if (auto resolved = page_url.join(attribute(*element, "href"))) base = std::move(*resolved);
    break;
  }
  for (const GumboElement* element : elements) {
    // A meta that yields nullopt leaves charset unset, so a later meta can still supply it.
    if (element->tag == GUMBO_TAG_META && !head.charset) head.charset = meta_charset(*element);
    if (element->tag != GUMBO_TAG_LINK || !has_attribute(*element, "href")) continue;
    if (!is_alternate_rel(attribute(*element, "rel"))) continue;
    auto type = feed_media_type(attribute(*element, "type"));
    if (!type) continue;
    auto url = base.join(attribute(*element, "href"));
    if (!url) continue;
    add_feed_link(head.feeds,
                  {trimmed(attribute(*element, "title")), url->text(), std::move(*type)});
  }
  return head;
}

}  // namespace tavrin::feeds
