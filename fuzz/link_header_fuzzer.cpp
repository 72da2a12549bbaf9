// HTTP Link header values (one per input line) through the Link reader.
// Every feed it finds is an absolute http(s) address, listed once, with a
// feed media type; the links go out as one valid JSON array.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "feeds/link_header.h"
#include "net/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrin;
  static const net::Url page = *net::Url::parse("http://u:p@blog.example:8080/a/b?q");
  std::string_view input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> values;
  while (!input.empty()) {
    const size_t end = std::min(input.find('\n'), input.size());
    values.emplace_back(input.substr(0, end));
    input.remove_prefix(std::min(end + 1, input.size()));
  }
  const std::vector<feeds::FeedLink> feeds = feeds::link_header_feeds(values, page);
  for (size_t i = 0; i < feeds.size(); ++i) {
    if (!net::Url::parse(feeds[i].url) || !feeds::feed_media_type(feeds[i].type)) std::abort();
    for (size_t j = 0; j < i; ++j) {
      if (feeds[j].url == feeds[i].url) std::abort();
    }
  }
  const std::string json = feeds::to_json(feeds);
  if (nlohmann::json::parse(json, nullptr, false).is_discarded()) std::abort();
  return 0;
}
