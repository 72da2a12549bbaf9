#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tavrin::net {

// The public root authorities servers are verified against, compiled into the
// binary (Mozilla's set as shipped by Debian's ca-certificates at build time),
// so no certificate store of the machine is consulted at run time.

// One PEM certificate per entry; static data.
std::span<const std::string_view> builtin_root_certificates();

// All of them as one PEM text; built on first use, lives until exit.
const std::string& builtin_ca_pem();

}  // namespace tavrin::net
