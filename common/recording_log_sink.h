#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "common/log_sink.h"

namespace tavrin::common {

// A LogSink for tests: keeps every line in arrival order instead of
// printing it. Safe from any thread.
class RecordingLogSink final : public LogSink {
 public:
  void write_line(std::string_view line) const override {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  }

  std::vector<std::string> lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
  }

 private:
  mutable std::mutex mutex_;
  mutable std::vector<std::string> lines_;
};

}  // namespace tavrin::common
