#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace tavrin::feeds {

// Fills `out` with bytes from a cryptographically secure random source. Safe
// to call from any thread at any time; never fails. The host hands down the
// operating system's (host/platform/system_random.h): feeds/ may not reach
// the OS, nor the host's platform, itself.
using RandomSource = void (*)(std::span<std::uint8_t> out);

// A new random (version 4, RFC 4122 variant) UUID drawn from `random`,
// written as 36 characters: lowercase hex digits in groups of 8, 4, 4, 4 and
// 12 joined by hyphens. Thread-safe.
std::string new_uuid_v4(RandomSource random);

}  // namespace tavrin::feeds
