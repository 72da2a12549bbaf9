#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/json_writer.h"

namespace tavrin::feeds {

// A feed a web page advertises: an absolute http(s) address, the media type
// ("application/rss+xml" or "application/atom+xml") and the advertised title,
// empty when there is none.
struct FeedLink {
  std::string title;
  std::string url;
  std::string type;

  bool operator==(const FeedLink&) const = default;
};

// The feed media type `type` names, lower case and without parameters, or
// nullopt when it names neither RSS nor Atom. Case and blanks are ignored.
std::optional<std::string> feed_media_type(std::string_view type);

// Whether the space-separated token list `rel` holds "alternate", in any case.
bool is_alternate_rel(std::string_view rel);

// Appends `link` unless a link with the same address is already there.
void add_feed_link(std::vector<FeedLink>& links, FeedLink link);

// The link's three keys and values (title, url, type), into an object the
// caller has begun and may add to.
void write_link_keys(common::JsonWriter& json, const FeedLink& link);

// The JSON array of {title, url, type} objects answered to the page.
std::string to_json(const std::vector<FeedLink>& links);

}  // namespace tavrin::feeds
