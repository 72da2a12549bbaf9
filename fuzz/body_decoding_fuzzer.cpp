// A Content-Type value (the input's first line) and body bytes (the rest)
// through the decoder. Whatever comes in, the text must be valid UTF-8.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include <nlohmann/json.hpp>

#include "net/charset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view content_type = input.substr(0, newline);
  const std::string_view body =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  const std::string text = tavrin::net::decode_body_text(content_type, body);
  // The JSON writer refuses anything that is not UTF-8.
  (void)nlohmann::json(text).dump();
  return 0;
}
