/*
 * Checks window_state_to_open against a table of stored texts and screens, and checks that any
 * text written by window_state_text reads back as the same state.
 */
#include "host/shell/window_state.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

// Default 1200 by 800 and minimum 800 by 600; every expected size in the table follows from these.
const WindowConfig kMainWindow{.title = "Tavrin RSS Reader",
                               .page = "/index.html",
                               .width = 1200,
                               .height = 800,
                               .min_width = 800,
                               .min_height = 600};

TEST(WindowState, OpensAsLeftWithinTheMinimumAndTheScreen) {
  struct Case {
    const char* name;
    std::optional<std::string_view> stored;
    std::optional<ScreenArea> screen;
    WindowState expected;
  };
  const ScreenArea full_hd{1920, 1080};
  // In "too small", 300 rises to 800 and -20 to 600. In "larger than the screen", 5000 by 3000 is
  // capped to 1920 by 1080, and with no screen it stays as stored. The 640 by 480 screen caps 900
  // to 640 before the minimum lifts it back to 800. Every malformed text gives the default 1200 by
  // 800.
  const Case cases[] = {
      {"no state file", std::nullopt, full_hd, {1200, 800, false}},
      {"as left", R"({"width":1400,"height":900,"maximized":false})", full_hd, {1400, 900, false}},
      {"maximised", R"({"width":1000,"height":700,"maximized":true})", full_hd, {1000, 700, true}},
      {"maximised unknown", R"({"width":1000,"height":700})", full_hd, {1000, 700, false}},
      {"too small", R"({"width":300,"height":-20,"maximized":false})", full_hd, {800, 600, false}},
      {"larger than the screen", R"({"width":5000,"height":3000})", full_hd, {1920, 1080, false}},
      {"screen unknown", R"({"width":5000,"height":3000})", std::nullopt, {5000, 3000, false}},
      {"default on a small screen", std::nullopt, ScreenArea{1024, 700}, {1024, 700, false}},
      {"screen below the minimum",
       R"({"width":900,"height":700})",
       ScreenArea{640, 480},
       {800, 600, false}},
      // Whatever else is in the file, the window opens as it does without one.
      {"empty file", "", full_hd, {1200, 800, false}},
      {"not JSON", "width=1400", full_hd, {1200, 800, false}},
      {"cut short", R"({"width":1400,"hei)", full_hd, {1200, 800, false}},
      {"not an object", "[1400,900]", full_hd, {1200, 800, false}},
      {"size missing", R"({"width":1400})", full_hd, {1200, 800, false}},
      {"size as text", R"({"width":"1400","height":900})", full_hd, {1200, 800, false}},
      {"size not whole", R"({"width":1400.5,"height":900})", full_hd, {1200, 800, false}},
      {"size beyond int", R"({"width":99999999999,"height":900})", full_hd, {1200, 800, false}},
      {"maximised not a flag",
       R"({"width":1400,"height":900,"maximized":1})",
       full_hd,
       {1200, 800, false}},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, since every case runs inside this one test.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(window_state_to_open(c.stored, kMainWindow, c.screen), c.expected);
  }
}

TEST(WindowState, ReadsBackWhatItWrites) {
  // 801 by 1079 lies just inside both the minimum and the 1920 by 1080 screen, so clamping changes
  // neither state and any mismatch comes from the text itself.
  for (const WindowState state : {WindowState{1400, 900, false}, WindowState{801, 1079, true}}) {
    EXPECT_EQ(window_state_to_open(window_state_text(state), kMainWindow, ScreenArea{1920, 1080}),
              state);
  }
}

}  // namespace
}  // namespace tavrin::host
