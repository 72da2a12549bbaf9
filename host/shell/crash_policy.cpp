/*
 * Decides between reloading and stopping after the page's web process ends, and words the log line
 * and user message for each reason. on_end keeps a sliding window of end times, and both texts
 * quote the same kMaxCrashes figure that decision uses.
 */
#include "host/shell/crash_policy.h"

namespace tavrin::host {
namespace {

std::string reason_text(WebProcessEnd reason) {
  switch (reason) {
    case WebProcessEnd::kCrashed:
      return "crashed";
    case WebProcessEnd::kOutOfMemory:
      return "ran out of memory";
    case WebProcessEnd::kEndedByTheApp:
      return "was ended";
  }
  // Reached only for a value outside the three enumerators.
  return "ended";
}

}  // namespace

CrashPolicy::Action CrashPolicy::on_end(Clock::time_point now) {
  while (!ends_.empty() && now - ends_.front() >= kCrashWindow) ends_.pop_front();
  ends_.push_back(now);
  return static_cast<int>(ends_.size()) >= kMaxCrashes ? Action::kShowMessage : Action::kReload;
}

std::string crash_log_line(WebProcessEnd reason, CrashPolicy::Action action) {
  const std::string what = "the page's web process " + reason_text(reason);
  return action == CrashPolicy::Action::kReload
             ? what + "; reloading the page"
             : what + " " + std::to_string(CrashPolicy::kMaxCrashes) +
                   " times within a minute; waiting for the user to reload";
}

std::string crash_message(WebProcessEnd reason) {
  return "The page stopped working: its web process " + reason_text(reason) + " " +
         std::to_string(CrashPolicy::kMaxCrashes) +
         " times within a minute. Your feeds and settings are kept.";
}

}  // namespace tavrin::host
