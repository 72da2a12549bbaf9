/*
 * Checks CrashPolicy by feeding it web process ends at chosen offsets from a fixed start and
 * comparing the action each one gets. It also checks that forget() starts the count again, and
 * that the log line and the crash message name the reason.
 */
#include "host/shell/crash_policy.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

using Action = CrashPolicy::Action;
using std::chrono::seconds;

TEST(CrashPolicy, ReloadsUntilTheThirdEndWithinAMinute) {
  // A default time point is the clock's epoch; only the gaps between ends matter.
  const CrashPolicy::Clock::time_point start{};
  struct Case {
    const char* name;
    std::vector<int> at;  // seconds after start
    std::vector<Action> actions;
  };
  const Case cases[] = {
      {"one end", {0}, {Action::kReload}},
      {"three within a minute",
       {0, 10, 59},
       {Action::kReload, Action::kReload, Action::kShowMessage}},
      {"three at once", {5, 5, 5}, {Action::kReload, Action::kReload, Action::kShowMessage}},
      {"the first has left the window",
       {0, 30, 60},
       {Action::kReload, Action::kReload, Action::kReload}},
      {"spread out",
       {0, 61, 122, 183},
       {Action::kReload, Action::kReload, Action::kReload, Action::kReload}},
      {"a burst after a quiet spell",
       {0, 100, 101, 102},
       {Action::kReload, Action::kReload, Action::kReload, Action::kShowMessage}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh policy for each case, so ends from one case never count in the next.
    CrashPolicy policy;
    std::vector<Action> actions;
    // For "a burst after a quiet spell", the end at 102 finds the ends at 100 and 101 within the
    // minute but not the one at 0, so it is the third and gets kShowMessage.
    for (int second : c.at) actions.push_back(policy.on_end(start + seconds(second)));
    EXPECT_EQ(actions, c.actions);
  }
}

TEST(CrashPolicy, AReloadAskedForByTheUserStartsTheCountAgain) {
  const CrashPolicy::Clock::time_point start{};
  CrashPolicy policy;
  policy.on_end(start);
  policy.on_end(start + seconds(1));
  // The third end within a minute must show the message, or what follows tests nothing.
  ASSERT_EQ(policy.on_end(start + seconds(2)), Action::kShowMessage);
  // The shell calls forget() when the user reloads from the crash notice.
  policy.forget();
  EXPECT_EQ(policy.on_end(start + seconds(3)), Action::kReload);
  EXPECT_EQ(policy.on_end(start + seconds(4)), Action::kReload);
  // The three earlier ends no longer count, so only three new ones bring the message back.
  EXPECT_EQ(policy.on_end(start + seconds(5)), Action::kShowMessage);
}

TEST(CrashPolicy, TextsNameTheReason) {
  EXPECT_EQ(crash_log_line(WebProcessEnd::kCrashed, Action::kReload),
            "the page's web process crashed; reloading the page");
  EXPECT_EQ(crash_log_line(WebProcessEnd::kOutOfMemory, Action::kShowMessage),
            "the page's web process ran out of memory 3 times within a minute; waiting for the "
            "user to reload");
  EXPECT_EQ(crash_message(WebProcessEnd::kCrashed),
            "The page stopped working: its web process crashed 3 times within a minute. Your "
            "feeds and settings are kept.");
}

}  // namespace
}  // namespace tavrin::host
