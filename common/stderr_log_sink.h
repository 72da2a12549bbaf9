#pragma once

#include "common/log_sink.h"

namespace tavrin::common {

// The process's standard error as a LogSink: each line followed by a line
// break, in one write. Never fails: a line that cannot be written is lost,
// as there is nowhere left to report it. Lives until the process ends.
const LogSink& stderr_log();

}  // namespace tavrin::common
