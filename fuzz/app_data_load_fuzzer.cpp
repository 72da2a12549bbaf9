// The stored document's load: whatever bytes app_data.json holds, load
// answers them or its error, and the bridge can always write the answer.
// The file lies in memory, so a run leaves nothing on disk.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "host/platform/memory_platform.h"
#include "host/store/app_data_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using tavrin::host::MemoryPlatform;
  static MemoryPlatform* const platform = new MemoryPlatform();
  platform->put_file(MemoryPlatform::data_file(),
                     std::string(reinterpret_cast<const char*>(data), size));
  const auto text = tavrin::host::load_app_data(*platform);
  if (!text) return 0;
  if (*text != std::string_view(reinterpret_cast<const char*>(data), size)) std::abort();
  (void)nlohmann::json(*text).dump();
  return 0;
}
