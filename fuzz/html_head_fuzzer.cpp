// Page text through the HTML head reader (gumbo). Every feed it finds is an
// absolute http(s) address, listed once, with a feed media type; the links
// go out as one valid JSON array.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "feeds/html_head.h"
#include "net/url.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrin;
  static const net::Url page = *net::Url::parse("https://blog.example/posts/index.html");
  const std::string_view html(reinterpret_cast<const char*>(data), size);
  const feeds::HtmlHead head = feeds::read_html_head(html, page);
  for (size_t i = 0; i < head.feeds.size(); ++i) {
    const feeds::FeedLink& link = head.feeds[i];
    if (!net::Url::parse(link.url) || !feeds::feed_media_type(link.type)) std::abort();
    for (size_t j = 0; j < i; ++j) {
      if (head.feeds[j].url == link.url) std::abort();
    }
  }
  const std::string json = feeds::to_json(head.feeds);
  if (nlohmann::json::parse(json, nullptr, false).is_discarded()) std::abort();
  return 0;
}
