#include "host/shell/config.h"

#include <gtest/gtest.h>
#include <pthread.h>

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
  EXPECT_EQ(config->icon_png[1], 'P');
}

TEST(RunOnThreadWithStack, RunsTheTaskOnAThreadWithThatStack) {
  std::size_t stack_size = 0;
  pthread_t caller = pthread_self();
  bool other_thread = false;
  ASSERT_TRUE(run_on_thread_with_stack(kConfigThreadStackSize, [&] {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attributes), 0);
    pthread_attr_getstacksize(&attributes, &stack_size);
    pthread_attr_destroy(&attributes);
    other_thread = !pthread_equal(caller, pthread_self());
  }));
  EXPECT_TRUE(other_thread);
  EXPECT_EQ(stack_size, 8388608u);
}

TEST(RunOnThreadWithStack, ReportsAThreadThatCannotBeCreated) {
  bool ran = false;
  // Smaller than any thread may have, so the thread is never created.
  EXPECT_FALSE(run_on_thread_with_stack(1, [&] { ran = true; }));
  EXPECT_FALSE(ran);
}

}  // namespace
}  // namespace tavrin::host
