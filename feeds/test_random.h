#pragma once

#include <cstdint>
#include <random>
#include <span>

namespace tavrin::feeds {

// The random source of record ids in the tests of feeds/, which may not reach
// the host's platform: a generator per thread, seeded from the standard
// library's device. Not for anything but tests.
inline void fill_from_test_random(std::span<std::uint8_t> out) {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(engine());
}

}  // namespace tavrin::feeds
