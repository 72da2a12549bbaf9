/*
 * Tests StoreThread against EmptyStore, a store whose every call succeeds with an empty answer and
 * whose destructor records the thread it ran on. The first test posts three tasks and checks these
 * things: the opener ran once and not on the test thread, every task saw the same store on that
 * thread, and the store was closed there. The second holds the first task until the destructor is
 * under way, so 200 more tasks and one posted from inside a task are all queued, and then checks
 * their order. The third checks that a failed opening is tried once and that its error reaches
 * each task.
 */
#include "host/store/entries/store_thread.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace tavrin::host::entries {
namespace {

// A store that answers nothing and notes the thread it was closed on.
class EmptyStore final : public EntryStore {
 public:
  explicit EmptyStore(std::thread::id* closed_on) : closed_on_(closed_on) {}
  // StoreThread::run destroys its store as it returns, on the worker, so this records the worker's
  // id.
  ~EmptyStore() override { *closed_on_ = std::this_thread::get_id(); }

  std::expected<std::vector<EntryState>, std::string> store_entries(
      const std::string&, const std::optional<std::string>&,
      const std::vector<IncomingEntry>&) override {
    return {};
  }
  std::expected<std::vector<StoredFeed>, std::string> load_entries(const std::vector<std::string>&,
                                                                   std::size_t, bool) override {
    return {};
  }
  std::expected<std::vector<SearchHit>, std::string> search_entries(const SearchRequest&) override {
    return {};
  }
  std::expected<void, std::string> set_entry_state(const StateChange&) override { return {}; }
  std::expected<std::vector<StoredEntry>, std::string> saved_entries(
      std::size_t, std::optional<Millis>) override {
    return {};
  }
  std::expected<void, std::string> forget_feed_entries(const std::string&) override { return {}; }
  std::expected<void, std::string> store_article(const EntryRef&, std::string,
                                                 std::string) override {
    return {};
  }
  std::expected<std::optional<StoredArticle>, std::string> load_article(const EntryRef&) override {
    return std::nullopt;
  }
  std::optional<std::string> take_notice() override { return std::nullopt; }

 private:
  std::thread::id* closed_on_;
};

// The store is opened by the thread that uses it, on the first task and only
// then, and closed there too: one connection, one thread.
TEST(StoreThread, OpensTheStoreOnItsOwnThreadForTheFirstTaskAndClosesItThere) {
  std::atomic<int> opened{0};
  std::thread::id opened_on;
  std::thread::id closed_on;
  std::vector<std::pair<EntryStore*, std::thread::id>> seen;
  {
    StoreThread thread([&]() -> std::expected<std::unique_ptr<EntryStore>, std::string> {
      ++opened;
      opened_on = std::this_thread::get_id();
      return std::make_unique<EmptyStore>(&closed_on);
    });
    // No task has been posted yet, so the opener must not have run even though the worker has had
    // time to start.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(opened, 0);
    for (int i = 0; i < 3; ++i) {
      thread.post([&](OpenStore store) {
        ASSERT_TRUE(store.has_value());
        seen.emplace_back(*store, std::this_thread::get_id());
      });
    }
  }
  // The destructor has joined the worker, so opened, seen and closed_on are read here without a
  // race.
  EXPECT_EQ(opened, 1);
  ASSERT_EQ(seen.size(), 3u);
  // opened_on differs from the test's own thread, so the store was opened on the worker.
  EXPECT_NE(opened_on, std::this_thread::get_id());
  for (const auto& [store, thread] : seen) {
    EXPECT_EQ(store, seen.front().first);
    EXPECT_EQ(thread, opened_on);
  }
  EXPECT_EQ(closed_on, opened_on);
}

// Destroying the thread while tasks wait runs them all, in the order they
// were posted (also those posted by a task), before it returns.
TEST(StoreThread, RunsEveryQueuedTaskInOrderBeforeItEnds) {
  std::thread::id closed_on;
  std::vector<int> ran;
  std::promise<void> release;
  // Lets the first task go only once the thread is being destroyed.
  std::jthread releaser([&release] {
    // The 50 ms sleep lets the 200 posts finish and the destructor start waiting before the first
    // task is released.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    release.set_value();
  });
  {
    StoreThread thread([&]() -> std::expected<std::unique_ptr<EntryStore>, std::string> {
      return std::make_unique<EmptyStore>(&closed_on);
    });
    thread.post([&, released = release.get_future().share()](OpenStore) {
      released.wait();
      ran.push_back(0);
      // Posted while the 200 numbered tasks are still queued, so it lands behind them and runs
      // last.
      thread.post([&](OpenStore) { ran.push_back(-1); });
    });
    for (int i = 1; i <= 200; ++i) thread.post([&ran, i](OpenStore) { ran.push_back(i); });
  }
  // 202 counts task 0, the 200 numbered tasks and the one posted from task 0.
  ASSERT_EQ(ran.size(), 202u);
  for (int i = 0; i <= 200; ++i) EXPECT_EQ(ran[i], i);
  EXPECT_EQ(ran.back(), -1);
}

TEST(StoreThread, HandsEveryTaskTheFailureOfAnOpeningThatFailed) {
  int attempts = 0;
  std::vector<OpenStore> seen;
  {
    StoreThread thread([&]() -> std::expected<std::unique_ptr<EntryStore>, std::string> {
      ++attempts;
      return std::unexpected(std::string("Entries could not be stored: unknown path."));
    });
    for (int i = 0; i < 2; ++i) thread.post([&](OpenStore store) { seen.push_back(store); });
  }
  // One attempt for two tasks: the failure is kept, not retried.
  EXPECT_EQ(attempts, 1);
  const OpenStore failed =
      std::unexpected(std::string("Entries could not be stored: unknown path."));
  // The same error value reaches both tasks.
  EXPECT_EQ(seen, (std::vector<OpenStore>{failed, failed}));
}

}  // namespace
}  // namespace tavrin::host::entries
