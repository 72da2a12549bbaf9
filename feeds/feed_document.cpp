#include "feeds/feed_document.h"

#include "feeds/atom_reader.h"
#include "feeds/rss_reader.h"

namespace tavrin::feeds {

std::optional<std::vector<FeedItem>> read_feed_items(std::string_view text,
                                                     std::string_view feed_id,
                                                     std::string_view document_url) {
  std::vector<FeedItem> records;
  if (auto items = read_rss(text, document_url)) {
    records.reserve(items->size());
    for (RssItem& item : *items) records.push_back(map_rss_item(std::move(item), feed_id));
    return records;
  }
  if (auto entries = read_atom(text, document_url)) {
    records.reserve(entries->size());
    for (AtomEntry& entry : *entries) records.push_back(map_atom_entry(std::move(entry), feed_id));
    return records;
  }
  return std::nullopt;
}

}  // namespace tavrin::feeds
