// Feed text through both readers (relative addresses resolved against a
// document address), the mappings and the JSON writer. The answer must
// always be one valid JSON array.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "feeds/feed_document.h"
#include "feeds/feed_item_json.h"
#include "host/platform/system_random.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto records = tavrin::feeds::read_feed_items(
      text, "feed-1", tavrin::host::fill_from_system_random, "https://example.org/feeds/main.xml");
  if (!records) return 0;
  const std::string json = tavrin::feeds::to_json(*records);
  const auto parsed = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (!parsed.is_array() || parsed.size() != records->size()) std::abort();
  return 0;
}
