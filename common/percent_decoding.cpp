/*
 * Decodes percent escapes in a single left-to-right pass.
 */
#include "common/percent_decoding.h"

#include "common/ascii.h"

namespace tavrin::common {

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The bound i + 2 < size ensures both digits exist before they are read, so a trailing "%4"
    // stays literal.
    const int high = text[i] == '%' && i + 2 < text.size() ? hex_digit_value(text[i + 1]) : -1;
    const int low = high >= 0 ? hex_digit_value(text[i + 2]) : -1;
    if (low >= 0) {
      out += static_cast<char>(high * 16 + low);
      // Skips both digits, so "%252F" is decoded once, to "%2F".
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tavrin::common
