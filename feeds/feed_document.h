#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "feeds/feed_item.h"
#include "feeds/uuid.h"

namespace tavrin::feeds {

// A feed document, read once for all that is asked of it.
struct FeedDocument {
  std::string title;  // the RSS channel's or the Atom feed's own; empty when none
  std::string type;   // "application/rss+xml" or "application/atom+xml"
  std::vector<FeedItem> items;
};

// Reads a decoded feed document as RSS or, when that fails for any reason,
// as Atom, and maps every item or entry in document order, each record's id
// drawn from `random`. A document that reads as RSS answers its items, also
// when there are none; the Atom reading is then not tried. nullopt when it is
// neither. Relative links and picture addresses resolve against the
// document's xml:base, else `document_url`.
std::optional<FeedDocument> read_feed_document(std::string_view text, std::string_view feed_id,
                                               RandomSource random,
                                               std::string_view document_url = {});

// read_feed_document's records alone.
std::optional<std::vector<FeedItem>> read_feed_items(std::string_view text,
                                                     std::string_view feed_id, RandomSource random,
                                                     std::string_view document_url = {});

}  // namespace tavrin::feeds
