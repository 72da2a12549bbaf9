#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "feeds/feed_item.h"

namespace tavrin::feeds {

// Reads a decoded feed document as RSS or, when that fails for any reason,
// as Atom, and maps every item or entry in document order. A document that
// reads as RSS answers its items, also when there are none; the Atom reading
// is then not tried. nullopt when it is neither. Relative links and picture
// addresses resolve against the document's xml:base, else `document_url`.
std::optional<std::vector<FeedItem>> read_feed_items(std::string_view text,
                                                     std::string_view feed_id,
                                                     std::string_view document_url = {});

}  // namespace tavrin::feeds
