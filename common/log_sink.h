#pragma once

#include <string_view>

namespace tavrin::common {

// Where the app's diagnostics go: start-up failures, a web profile that
// cannot be used, a quote that could not be fetched. Nothing the page sees
// passes through here. The app writes to standard error (stderr_log_sink.h);
// tests record the lines instead (recording_log_sink.h). Handed down with
// the other settings; the sink must outlive everything that holds it.
class LogSink {
 public:
  virtual ~LogSink() = default;

  // Writes `line` (without a line break) as one line. Safe from any thread;
  // lines of concurrent callers never interleave.
  virtual void write_line(std::string_view line) const = 0;
};

}  // namespace tavrin::common
