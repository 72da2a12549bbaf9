/*
 * Encodes bytes as padded standard base64, three input bytes to four output characters.
 */
#include "host/commands/base64.h"

#include <cstdint>

namespace tavrin::host {

std::string base64_encode(std::string_view bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // (n + 2) / 3 * 4 is the exact padded length, for example 8 characters for 4 bytes.
  text.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    // Casting each char to uint8_t first stops bytes above 0x7F from sign-extending into the high
    // bits.
    const uint32_t group = static_cast<uint8_t>(bytes[i]) << 16 |
                           static_cast<uint8_t>(bytes[i + 1]) << 8 |
                           static_cast<uint8_t>(bytes[i + 2]);
    text += alphabet[group >> 18];
    text += alphabet[(group >> 12) & 63];
    text += alphabet[(group >> 6) & 63];
    text += alphabet[group & 63];
  }
  const size_t rest = bytes.size() - i;
  // One leftover byte yields two characters and two '='; two leftover bytes yield three characters
  // and one '='.
  if (rest > 0) {
    uint32_t group = static_cast<uint8_t>(bytes[i]) << 16;
    if (rest == 2) group |= static_cast<uint8_t>(bytes[i + 1]) << 8;
    text += alphabet[group >> 18];
    text += alphabet[(group >> 12) & 63];
    text += rest == 2 ? alphabet[(group >> 6) & 63] : '=';
    text += '=';
  }
  return text;
}

}  // namespace tavrin::host
