/*
 * Checks that build_config succeeds and yields one main window with its title, size and minimum
 * size, three page assets and a PNG icon.
 */
#include "host/shell/config.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

TEST(BuildConfig, HoldsTheMainWindow) {
  const auto config = build_config();
  ASSERT_TRUE(config.has_value()) << config.error();
  EXPECT_EQ(config->product_name, "Tavrin RSS");
  EXPECT_EQ(config->version, TAVRIN_VERSION);
  ASSERT_EQ(config->windows.size(), 1u);
  const WindowConfig& main = config->main_window();
  EXPECT_EQ(main.title, "Tavrin RSS Reader");
  EXPECT_EQ(std::pair(main.width, main.height), std::pair(1200, 800));
  EXPECT_EQ(std::pair(main.min_width, main.min_height), std::pair(800, 600));
  EXPECT_EQ(config->assets.size(), 3u);
  // A PNG, as the window's icon loader expects.
  ASSERT_GT(config->icon_png.size(), 8u);
  // Byte 1 of a PNG signature is 'P'; the size check above keeps this index in range.
  EXPECT_EQ(config->icon_png[1], 'P');
}

}  // namespace
}  // namespace tavrin::host
