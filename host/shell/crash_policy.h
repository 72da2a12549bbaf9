#pragma once

#include <chrono>
#include <deque>
#include <string>

namespace tavrin::host {

// Why the web process ended, as the shell learns it from the web view.
enum class WebProcessEnd { kCrashed, kOutOfMemory, kEndedByTheApp };

// What the shell does when the page's web process ends: reload the page
// (the stored document and local storage bring everything back), unless it
// has ended kMaxCrashes times within kCrashWindow, when reloading again
// would only loop; then the window shows a message with a "Reload" button
// instead. Pure: the shell passes the clock in. One per window, main thread.
class CrashPolicy {
 public:
  using Clock = std::chrono::steady_clock;

  static constexpr int kMaxCrashes = 3;
  static constexpr std::chrono::seconds kCrashWindow{60};

  enum class Action { kReload, kShowMessage };

  // Counts an end at `now` and says what to do about it.
  Action on_end(Clock::time_point now);

  // The user asked for the page again: earlier ends no longer count.
  void forget() { ends_.clear(); }

 private:
  std::deque<Clock::time_point> ends_;  // within the window, oldest first
};

// The log line for an end, and the message shown once the shell stops
// reloading; both name the reason.
std::string crash_log_line(WebProcessEnd reason, CrashPolicy::Action action);
std::string crash_message(WebProcessEnd reason);

}  // namespace tavrin::host
