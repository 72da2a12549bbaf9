#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::feeds {

// What one RSS item offers to the mapping. Each text follows the element text
// rule: character data with references resolved and CDATA taken as it
// stands, text inside child elements left out, trimmed of white space;
// empty text counts as absent. When an element repeats, the first one with
// text counts. The link and the enclosure's address are absolute where the
// document's base allows (read_rss).
struct RssItem {
  std::optional<std::string> title;
  std::optional<std::string> link;
  std::optional<std::string> description;
  std::optional<std::string> author;
  std::optional<std::string> pub_date;
  std::optional<std::string> content_encoded;  // content:encoded, by namespace
  std::optional<std::string> enclosure_url;    // url attribute of the first enclosure
};

// The first channel of an RSS document: its own title (by the element text
// rule; absent when it has none) and its items.
struct RssChannel {
  std::optional<std::string> title;
  std::vector<RssItem> items;
};

// Reads an RSS 0.9x/2.0 (`rss`) or RSS 1.0 (`rdf:RDF`) document given as
// UTF-8 text (any encoding declaration in it is ignored). Answers the first
// `channel`'s title and its items in document order; in an RDF document the
// items beside the channel follow. Elements are matched by namespace and
// local name. Fails, with a description, on malformed XML, another root
// element or a missing channel. Relative link and enclosure addresses are
// resolved against the xml:base in effect, else against `document_url` (the
// address the document came from); see XmlBase. Pure; safe on untrusted text.
std::expected<RssChannel, std::string> read_rss_channel(std::string_view text,
                                                        std::string_view document_url = {});

// read_rss_channel's items alone.
std::expected<std::vector<RssItem>, std::string> read_rss(std::string_view text,
                                                          std::string_view document_url = {});

}  // namespace tavrin::feeds
