#include "common/stderr_log_sink.h"

#include <cstdio>
#include <string>

namespace tavrin::common {
namespace {

class StderrLogSink final : public LogSink {
 public:
  void write_line(std::string_view line) const override {
    // One buffer in one call: the stream's lock keeps lines of concurrent
    // callers whole, and standard error is unbuffered, so it goes out at once.
    std::string text;
    text.reserve(line.size() + 1);
    text.append(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
  }
};

}  // namespace

const LogSink& stderr_log() {
  static const StderrLogSink sink;
  return sink;
}

}  // namespace tavrin::common
