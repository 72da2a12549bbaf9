#include "net/body_limit.h"

namespace tavrin::net {

std::string size_text(std::size_t bytes) {
  constexpr std::size_t kMebibyte = 1 << 20;
  if (bytes != 0 && bytes % kMebibyte == 0) return std::to_string(bytes / kMebibyte) + " MiB";
  return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

}  // namespace tavrin::net
