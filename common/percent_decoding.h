#pragma once

#include <string>
#include <string_view>

namespace tavrin::common {

// `text` with every "%XX" (two hexadecimal digits, either case) replaced by
// the byte it names, as URL parsers decode user names, hosts and mail fields.
// A '%' not followed by two hexadecimal digits stays as it is; the result
// need not be UTF-8.
std::string percent_decode(std::string_view text);

}  // namespace tavrin::common
