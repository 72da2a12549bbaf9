/*
 * Tests the window state file against MemoryPlatform: a round trip in which a second write
 * replaces the first and leaves one file, oversized or failing reads counted as no file, and the
 * error text of a failed write.
 */
#include "host/store/window_state_file.h"

#include <gtest/gtest.h>

#include "host/platform/memory_platform.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

// The path that MemoryPlatform's state folder resolves to. The tests compare against it, so it
// must match that platform's layout.
const fs::path kStateFile = fs::path("/memory/app.state") / "window-state.json";

TEST(WindowStateFile, WrittenInTheStateFolderAndReadBack) {
  MemoryPlatform platform;
  EXPECT_EQ(read_window_state_file(platform), std::nullopt);

  ASSERT_TRUE(write_window_state_file(platform, R"({"width":1400})").has_value());
  ASSERT_TRUE(write_window_state_file(platform, R"({"width":1500})").has_value());
  EXPECT_EQ(read_window_state_file(platform), R"({"width":1500})");
  // One file, and nothing beside the user's data.
  EXPECT_EQ(platform.files(), (std::map<fs::path, std::string>{{kStateFile, R"({"width":1500})"}}));
}

TEST(WindowStateFile, AnythingUnreadableCountsAsNoFile) {
  MemoryPlatform oversized;
  // 5000 bytes is over the 4096-byte cap, so the file reads as absent.
  oversized.put_file(kStateFile, std::string(5000, ' '));
  EXPECT_EQ(read_window_state_file(oversized), std::nullopt);

  MemoryPlatform failing;
  failing.put_file(kStateFile, "{}");
  failing.read_error = "Input/output error";
  EXPECT_EQ(read_window_state_file(failing), std::nullopt);
}

TEST(WindowStateFile, FailedWriteSaysWhat) {
  MemoryPlatform platform;
  platform.write_error = "No space left on device";
  const auto written = write_window_state_file(platform, "{}");
  ASSERT_FALSE(written.has_value());
  // The message names the file, not the folder, which shows that creating the folder succeeded and
  // replacing the file is the step that failed.
  EXPECT_EQ(written.error(), "cannot write " + kStateFile.string() + ": No space left on device");
}

}  // namespace
}  // namespace tavrin::host
