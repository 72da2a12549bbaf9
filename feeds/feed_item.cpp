/*
 * Maps parsed RSS items and Atom entries into FeedItem records. new_record first gives each record
 * a fresh UUID and the caller's feed id; the format-specific fields are filled after that. Picture
 * addresses pass two filters: an RSS enclosure must contain a picture extension, and in both
 * formats the address needs an http or https scheme. Dates fall back differently: RSS uses the
 * current time, Atom always uses its parsed updated value.
 */
#include "feeds/feed_item.h"

#include "common/ascii.h"
#include "common/rfc3339.h"
#include "feeds/uuid.h"

namespace tavrin::feeds {
namespace {

// A case-sensitive substring test anywhere in the address. 'a.jpg.mp3' matches; 'A.JPG' does not.
bool looks_like_picture(std::string_view address) {
  return address.find(".jpg") != std::string_view::npos ||
         address.find(".png") != std::string_view::npos ||
         address.find(".jpeg") != std::string_view::npos;
}

// Only http and https pictures are handed on: the page shows the address as
// an image, and no other scheme (file:, data:, a relative path resolved
// against the app's own origin) belongs in it.
bool is_web_address(std::string_view address) {
  const size_t colon = address.find(':');
  if (colon == std::string_view::npos || !address.substr(colon).starts_with("://")) return false;
  const std::string_view scheme = address.substr(0, colon);
  return common::ascii_iequals(scheme, "http") || common::ascii_iequals(scheme, "https");
}

FeedItem new_record(std::string_view feed_id, RandomSource random) {
  FeedItem record;
  record.id = new_uuid_v4(random);
  record.feed_id = feed_id;
  return record;
}

}  // namespace

FeedItem map_rss_item(RssItem item, std::string_view feed_id, RandomSource random) {
  FeedItem record = new_record(feed_id, random);
  // Only an absent title becomes 'Untitled'. A present but empty title stays empty.
  record.title = item.title ? std::move(*item.title) : "Untitled";
  record.link = std::move(item.link).value_or("");
  record.description = std::move(item.description);
  record.content = std::move(item.content_encoded);
  record.author = std::move(item.author);
  const auto date = item.pub_date ? parse_feed_date(*item.pub_date) : std::nullopt;
  record.pub_date = date ? *date : now_utc();
  // The raw text is moved only after the date has been parsed from it.
  record.pub_date_raw = std::move(item.pub_date);
  // Both filters must pass before the enclosure address is moved into the thumbnail.
  if (item.enclosure_url && looks_like_picture(*item.enclosure_url) &&
      is_web_address(*item.enclosure_url)) {
    record.thumbnail = std::move(item.enclosure_url);
  }
  return record;
}

FeedItem map_atom_entry(AtomEntry entry, std::string_view feed_id, RandomSource random) {
  FeedItem record = new_record(feed_id, random);
  record.title = std::move(entry.title);
  // Only the first image-typed link is considered. If its href is missing or not a web address,
  // the loop still stops, so a later image link never becomes the thumbnail. The 'image/' prefix
  // test is case-sensitive.
  for (const AtomLink& link : entry.links) {
    if (link.type && link.type->starts_with("image/")) {
      if (link.href && is_web_address(*link.href)) record.thumbnail = link.href;
      break;
    }
  }
  // This runs after the thumbnail loop because the loop copies an href and this line moves the
  // first link's href. When the first link is also the image link, the reverse order would lose
  // the thumbnail.
  if (!entry.links.empty()) record.link = std::move(entry.links.front().href).value_or("");
  // The summary is moved, but the content is copied, because the content is moved into its own
  // field next.
  record.description = entry.summary ? std::move(entry.summary) : entry.content;
  record.content = std::move(entry.content);
  if (!entry.author_names.empty()) record.author = std::move(entry.author_names.front());
  record.pub_date = entry.updated;
  // The raw text is rebuilt from the parsed instant in its original offset, so a feed's '...Z'
  // comes back as '+00:00'.
  record.pub_date_raw.emplace();
  const DateTime& updated = entry.updated;
  common::append_rfc3339_local(*record.pub_date_raw, updated.utc, updated.nanos,
                               updated.offset_minutes);
  return record;
}

}  // namespace tavrin::feeds
