#pragma once

#include <string>

namespace tavrin::feeds {

// A new random (version 4, RFC 4122 variant) UUID from the operating system's
// cryptographic random source, written as 36 characters: lowercase hex digits
// in groups of 8, 4, 4, 4 and 12 joined by hyphens. Thread-safe.
std::string new_uuid_v4();

}  // namespace tavrin::feeds
