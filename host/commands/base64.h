#pragma once

#include <string>
#include <string_view>

namespace tavrin::host {

// Standard base64 (RFC 4648 section 4) with padding: how a file's raw bytes
// travel to the page, which has atob to read them back.
std::string base64_encode(std::string_view bytes);

}  // namespace tavrin::host
