#ifdef _WIN32

#include <windows.h>

#include <bcrypt.h>

#include <algorithm>
#include <random>

#include "host/platform/system_random.h"

namespace tavrin::host {

void fill_from_system_random(std::span<std::uint8_t> out) {
  while (!out.empty()) {
    const ULONG size = static_cast<ULONG>(std::min<std::size_t>(out.size(), 1u << 30));
    if (!BCRYPT_SUCCESS(
            BCryptGenRandom(nullptr, out.data(), size, BCRYPT_USE_SYSTEM_PREFERRED_RNG))) {
      // Not expected on any supported Windows; the library's device draws
      // from the same system source through another call (rand_s).
      std::random_device device;
      for (std::uint8_t& byte : out) byte = static_cast<std::uint8_t>(device());
      return;
    }
    out = out.subspan(size);
  }
}

}  // namespace tavrin::host

#endif  // _WIN32
