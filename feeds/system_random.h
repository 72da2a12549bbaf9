#pragma once

#include <cstdint>
#include <span>

namespace tavrin::feeds {

// Fills `out` from the operating system's cryptographic random source
// (getrandom on Linux, BCryptGenRandom on Windows). One implementation file
// per OS. Thread-safe; never fails.
void fill_from_system_random(std::span<std::uint8_t> out);

}  // namespace tavrin::feeds
