// Writes to the real entry store as fast as it can, for the test that kills
// it mid-burst (store_burst_test.py), and checks afterwards what survived.
//
//   entry_store_burst write <file> <first>   steps first, first + 1, ... until
//                                            killed, printing "ack <step>" as
//                                            each call returns
//   entry_store_burst check <file> <last>    exits 0 when every step up to
//                                            <last> is in the store
//
// An even step stores an entry as its feed's answer; the odd step after it
// saves that entry. Steps are spread over a few feeds, and each entry has a
// few kilobytes of text, so the kill lands inside a transaction often.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host/store/entries/entry_store.h"

namespace {

using tavrin::host::entries::EntryStore;

constexpr long kFeeds = 4;

std::string feed_of(long step) {
  return "feed-" + std::to_string(step / 2 % kFeeds);
}
std::string key_of(long step) {
  return "entry-" + std::to_string(step - step % 2);
}

std::unique_ptr<EntryStore> open_store(const char* path) {
  return EntryStore::open(
      path,
      [] {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
      },
      [] { return std::tm{}; });
}

// One step; false with a message when the store refused it.
bool write_step(EntryStore& store, long step) {
  if (step % 2 == 1) {
    auto saved = store.set_entry_state({{{feed_of(step), key_of(step)}}, std::nullopt, true});
    if (saved) return true;
    std::fprintf(stderr, "step %ld: %s\n", step, saved.error().c_str());
    return false;
  }
  std::string text;
  for (int word = 0; text.size() < 4000; ++word) {
    text += "word" + std::to_string((step * 31 + word) % 997) + " ";
  }
  tavrin::host::entries::IncomingEntry entry;
  entry.key = key_of(step);
  entry.id = "id-" + std::to_string(step);
  entry.title = "Entry " + std::to_string(step);
  entry.link = "https://example.org/" + std::to_string(step);
  entry.text = std::move(text);
  auto stored = store.store_entries(feed_of(step), "Feed", {entry});
  if (stored) return true;
  std::fprintf(stderr, "step %ld: %s\n", step, stored.error().c_str());
  return false;
}

int write(const char* path, long first) {
  auto store = open_store(path);
  for (long step = first;; ++step) {
    if (!write_step(*store, step)) return 1;
    std::printf("ack %ld\n", step);
    std::fflush(stdout);
  }
}

int check(const char* path, long last) {
  auto store = open_store(path);
  std::vector<std::string> feeds;
  for (long feed = 0; feed < kFeeds; ++feed) feeds.push_back("feed-" + std::to_string(feed));
  auto loaded = store->load_entries(feeds, static_cast<std::size_t>(last) + 2, true);
  if (!loaded) {
    std::fprintf(stderr, "load: %s\n", loaded.error().c_str());
    return 1;
  }
  std::map<std::string, bool> saved_by_key;  // "<feed> <key>"
  for (const auto& feed : *loaded) {
    for (const auto& entry : feed.items) saved_by_key[feed.feed_id + " " + entry.key] = entry.saved;
  }
  int lost = 0;
  for (long step = 0; step <= last; ++step) {
    const auto found = saved_by_key.find(feed_of(step) + " " + key_of(step));
    const char* missing = found == saved_by_key.end()       ? "stored"
                          : step % 2 == 1 && !found->second ? "saved"
                                                            : nullptr;
    if (missing != nullptr) {
      std::fprintf(stderr, "step %ld acknowledged but not %s\n", step, missing);
      ++lost;
    }
  }
  if (auto notice = store->take_notice()) std::fprintf(stderr, "notice: %s\n", notice->c_str());
  return lost == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc == 4 ? argv[1] : "";
  if (mode == "write") return write(argv[2], std::atol(argv[3]));
  if (mode == "check") return check(argv[2], std::atol(argv[3]));
  std::fprintf(stderr, "usage: %s write|check <file> <step>\n", argv[0]);
  return 2;
}
