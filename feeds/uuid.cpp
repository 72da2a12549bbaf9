#include "feeds/uuid.h"

#include <array>
#include <cstdint>

namespace tavrin::feeds {
namespace {

// Random bytes are drawn from the source in blocks, since a system call per
// record costs more than all the rest of mapping it. Each thread keeps its
// own block and hands every byte out once; bytes of one source never make
// the id of a call that named another.
class RandomPool {
 public:
  void take(RandomSource random, std::uint8_t* out, std::size_t size) {
    if (random != source_) {
      source_ = random;
      next_ = block_.size();
    }
    for (std::size_t i = 0; i < size; ++i) {
      if (next_ == block_.size()) refill();
      out[i] = block_[next_++];
    }
  }

 private:
  void refill() {
    source_(block_);
    next_ = 0;
  }

  // 256 bytes is the most getrandom returns whole without being interrupted.
  std::array<std::uint8_t, 256> block_{};
  std::size_t next_ = block_.size();
  RandomSource source_ = nullptr;  // the block's
};

}  // namespace

std::string new_uuid_v4(RandomSource random) {
  thread_local RandomPool pool;
  std::array<std::uint8_t, 16> bytes;
  pool.take(random, bytes.data(), bytes.size());
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0f) | 0x40);
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3f) | 0x80);

  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(kHex[bytes[i] >> 4]);
    text.push_back(kHex[bytes[i] & 0x0f]);
  }
  return text;
}

}  // namespace tavrin::feeds
