#pragma once

#include <cstdint>
#include <span>

namespace tavrin::host {

// Fills `out` from the operating system's cryptographic random source
// (getrandom on Linux, BCryptGenRandom on Windows); one implementation file
// per OS. The source of record ids: the host hands it to the feed commands
// (feeds::RandomSource), which may not reach the OS themselves. Thread-safe;
// never fails.
void fill_from_system_random(std::span<std::uint8_t> out);

}  // namespace tavrin::host
