#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feeds/dates.h"

namespace tavrin::feeds {

struct AtomLink {
  std::optional<std::string> href;  // absolute where the document's base allows (read_atom)
  std::optional<std::string> type;
};

// What one Atom entry offers to the mapping. Values of text constructs and
// of `content` are trimmed of white space: type text and html give their
// character data (markup arrives unescaped once by the XML reading, child
// elements are skipped), type xhtml gives the markup inside its wrapping div.
struct AtomEntry {
  std::string title;                   // empty when there is none
  std::vector<AtomLink> links;         // in document order
  std::optional<std::string> summary;  // absent when missing or empty
  std::optional<std::string> content;  // absent when missing, empty or pointing elsewhere (src)
  std::vector<std::optional<std::string>> author_names;  // one per author, in document order
  DateTime updated;  // 1970-01-01T00:00:00+00:00 when missing or empty
};

// Reads an Atom document given as UTF-8 text (any encoding declaration in it
// is ignored) and answers its entries in document order. The root `feed` may
// be in the Atom 1.0 namespace, the Atom 0.3 namespace or none; its children
// count in the root's namespace only. Atom 0.3's `modified` and `issued` are
// read as `updated` and `published` (a root without namespace may use either
// version's names), and its mode="base64" values are decoded as UTF-8 text.
// An entry's `updated` and `published` are read leniently (see
// parse_feed_date). Fails, with a description, on malformed XML, another
// root element, or an entry date that fits none of the forms. Relative link
// addresses are resolved against the xml:base in effect, else against
// `document_url` (the address the document came from); see XmlBase. Pure;
// safe on untrusted text.
std::expected<std::vector<AtomEntry>, std::string> read_atom(std::string_view text,
                                                             std::string_view document_url = {});

// An Atom document: the feed's own title (read as entry titles are; empty
// when there is none) and its entries.
struct AtomFeed {
  std::string title;
  std::vector<AtomEntry> entries;
};

// read_atom, with the feed's own title.
std::expected<AtomFeed, std::string> read_atom_feed(std::string_view text,
                                                  std::string_view document_url = {});

}  // namespace tavrin::feeds
