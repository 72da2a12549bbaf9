/*
 * Turns decoded feed text into a FeedDocument. It tries the RSS reader first and the Atom reader
 * only when RSS yields nothing, then maps each parsed item or entry into a FeedItem with
 * feed_item's mappers. read_feed_items runs the same path and drops the title and type.
 */
#include "feeds/feed_document.h"

#include "feeds/atom_reader.h"
#include "feeds/rss_reader.h"

namespace tavrin::feeds {

std::optional<FeedDocument> read_feed_document(std::string_view text, std::string_view feed_id,
                                               RandomSource random, std::string_view document_url) {
  FeedDocument document;
  if (auto channel = read_rss_channel(text, document_url)) {
    // A channel without a title gives an empty string, whereas the Atom title is taken as it is.
    document.title = std::move(channel->title).value_or("");
    document.type = "application/rss+xml";
    // Reserving the mapped count avoids growing the vector during the loop.
    document.items.reserve(channel->items.size());
    for (RssItem& item : channel->items) {
      document.items.push_back(map_rss_item(std::move(item), feed_id, random));
    }
    return document;
  }
  if (auto feed = read_atom_feed(text, document_url)) {
    document.title = std::move(feed->title);
    document.type = "application/atom+xml";
    document.items.reserve(feed->entries.size());
    for (AtomEntry& entry : feed->entries) {
      document.items.push_back(map_atom_entry(std::move(entry), feed_id, random));
    }
    return document;
  }
  // Only when neither reader accepts the text. An empty but valid RSS channel still returns a
  // document above.
  return std::nullopt;
}

std::optional<std::vector<FeedItem>> read_feed_items(std::string_view text,
                                                     std::string_view feed_id, RandomSource random,
                                                     std::string_view document_url) {
  auto document = read_feed_document(text, feed_id, random, document_url);
  if (!document) return std::nullopt;
  return std::move(document->items);
}

}  // namespace tavrin::feeds
