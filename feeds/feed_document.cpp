#include "feeds/feed_document.h"

#include "feeds/atom_reader.h"
#include "feeds/rss_reader.h"

namespace tavrin::feeds {

std::optional<std::vector<FeedItem>> read_feed_items(std::string_view text,
                                                     std::string_view feed_id) {
  std::vector<FeedItem> records;
  if (auto items = read_rss(text)) {
    records.reserve(items->size());
    for (RssItem& item : *items) records.push_back(map_rss_item(std::move(item), feed_id));
    return records;
  }
  if (auto entries = read_atom(text)) {
    records.reserve(entries->size());
    for (AtomEntry& entry : *entries) records.push_back(map_atom_entry(std::move(entry), feed_id));
    return records;
  }
  return std::nullopt;
}

}  // namespace tavrin::feeds
