// The stored document's load: whatever bytes app_data.json holds, load
// answers them or its error, and the bridge can always write the answer.
#include <cstdint>
#include <cstdlib>
#include <fstream>

#include <nlohmann/json.hpp>

#include "host/platform/test_platform.h"
#include "host/store/app_data_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tavrin::host::TestPlatform* const platform = [] {
    auto* created = new tavrin::host::TestPlatform();
    std::filesystem::create_directories(created->data_dir());
    return created;
  }();
  {
    std::ofstream file(platform->data_file(), std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  const auto text = tavrin::host::load_app_data(*platform);
  if (!text) return 0;
  if (*text != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
  (void)nlohmann::json(*text).dump();
  return 0;
}
