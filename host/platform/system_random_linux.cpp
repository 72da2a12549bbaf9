#include <sys/random.h>

#include <cerrno>
#include <random>

#include "host/platform/system_random.h"

namespace tavrin::host {

void fill_from_system_random(std::span<std::uint8_t> out) {
  std::size_t filled = 0;
  while (filled < out.size()) {
    const ssize_t n = getrandom(out.data() + filled, out.size() - filled, 0);
    if (n > 0) {
      filled += static_cast<std::size_t>(n);
    } else if (n < 0 && errno != EINTR) {
      // Only a kernel without getrandom gets here; the library's device
      // reads the same kernel source another way.
      std::random_device device;
      for (; filled < out.size(); ++filled) out[filled] = static_cast<std::uint8_t>(device());
    }
  }
}

}  // namespace tavrin::host
