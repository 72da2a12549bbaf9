// Refresh fan-out: 200 fetch_rss_feed calls dispatched at once through the
// command bridge against a loopback server that answers each of 200 small
// feeds after 200 ms, the way a grid rebuild refreshes every feed tile. Each
// feed has a host name of its own (f0.localhost, f1.localhost, ...: all this
// machine), as subscriptions mostly do, so the host's limit of six transfers
// per host leaves them all in flight at once.
// In the same run, `curl --parallel --parallel-immediate --parallel-max 200` downloads the same 200
// addresses from the same server: a download with no decoding, parsing or
// mapping, which is the limit. Reports the median wall time of each over
// several rounds (after one warm-up round), their ratio and peak memory.
//
// Usage: feed_fanout_bench [rounds]   (default 7)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <expected>
#include <fstream>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/delayed_http_server.h"
#include "host/commands/bridge.h"
#include "host/commands/fake_file_dialogs.h"
#include "host/commands/fake_notifier.h"
#include "host/platform/platform.h"
#include "host/store/entries/store_thread.h"

extern char** environ;

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kFeeds = 200;
constexpr auto kServerDelay = 200ms;
constexpr int kItemsPerFeed = 10;

// A small RSS 2.0 feed of about 4 KB, different for every path.
std::string feed_body(const std::string& path) {
  std::string feed =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<rss version=\"2.0\"><channel>"
      "<title>Feed " +
      path + "</title><link>https://example.org/</link>\n";
  for (int i = 0; i < kItemsPerFeed; ++i) {
    const std::string n = std::to_string(i);
    feed += "<item><title>Story " + n + " of " + path + "</title><link>https://example.org/story/" +
            n + "</link><description>&lt;p&gt;What " +
            "happened today, in a sentence or two of escaped HTML.&lt;/p&gt;</description>"
            "<pubDate>Mon, 15 Jan 2024 10:" +
            std::to_string(10 + i) + ":00 +0100</pubDate><guid>" + path + "#" + n +
            "</guid><enclosure url=\"https://example.org/img/" + n +
            ".jpg\" type=\"image/jpeg\" length=\"1\"/></item>\n";
  }
  return feed + "</channel></rss>\n";
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

long peak_rss_kib() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
  }
  return 0;
}

double run_curl(const std::string& config_path) {
  // --parallel-immediate: open all connections at once instead of waiting to
  // see whether transfers could share one (they cannot over HTTP/1.1).
  const char* args[] = {
      "curl",         "--parallel", "--parallel-immediate", "--parallel-max", "200", "--silent",
      "--show-error", "--config",   config_path.c_str(),    nullptr};
  const auto start = Clock::now();
  pid_t child = 0;
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int spawned =
      posix_spawnp(&child, "curl", &quiet, nullptr, const_cast<char**>(args), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    std::perror("curl");
    std::exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  const double seconds = seconds_since(start);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "curl failed with status %d\n", status);
    std::exit(1);
  }
  return seconds;
}

double run_ours(const tavrin::host::Bridge& bridge, const std::vector<std::string>& calls) {
  std::mutex mutex;
  std::condition_variable all_done;
  int answered = 0;
  int failed = 0;
  std::string failure;
  const auto start = Clock::now();
  for (const std::string& args : calls) {
    bridge.dispatch("fetch_rss_feed", args, [&](tavrin::common::CommandResult result) {
      std::lock_guard lock(mutex);
      if (!result || !result->starts_with("[{")) {
        ++failed;
        failure = result ? result->substr(0, 80) : result.error();
      }
      if (++answered == kFeeds) all_done.notify_one();
    });
  }
  std::unique_lock lock(mutex);
  all_done.wait(lock, [&] { return answered == kFeeds; });
  const double seconds = seconds_since(start);
  if (failed != 0) {
    std::fprintf(stderr, "%d calls failed, e.g.: %s\n", failed, failure.c_str());
    std::exit(1);
  }
  return seconds;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // Forks, so it comes before anything starts a thread.
  tavrin::bench::DelayedHttpServer server(kServerDelay, feed_body);

  std::vector<std::string> calls;  // the argument texts, as the page sends them
  char config_path[] = "/tmp/tavrin-fanout-XXXXXX";
  const int config_fd = mkstemp(config_path);
  {
    std::ofstream config(config_path);
    for (int i = 0; i < kFeeds; ++i) {
      const std::string url = server.url("/feeds/" + std::to_string(i) + ".xml",
                                         "f" + std::to_string(i) + ".localhost");
      calls.push_back(nlohmann::json{{"url", url}, {"feedId", "feed-" + std::to_string(i)}}.dump());
      config << "url = \"" << url << "\"\noutput = \"/dev/null\"\n";
    }
  }
  close(config_fd);

  const auto platform = tavrin::host::make_native_platform();
  const tavrin::host::FakeFileDialogs no_dialogs;  // the benchmark opens none
  const tavrin::host::FakeNotifier no_notifier;    // and shows none
  // No store command is called: the entry store is never opened.
  tavrin::host::entries::StoreThread no_store([] {
    return std::expected<std::unique_ptr<tavrin::host::entries::EntryStore>, std::string>(
        std::unexpected(std::string("no entry store in the benchmark")));
  });
  const tavrin::host::Bridge bridge(*platform, no_dialogs, no_notifier, no_store,
                                    tavrin::host::CommandOptions{});
  const long baseline_kib = peak_rss_kib();

  run_curl(config_path);  // warm-up: page cache, first connections
  run_ours(bridge, calls);
  std::vector<double> curl_times, our_times;
  for (int round = 0; round < rounds; ++round) {
    curl_times.push_back(run_curl(config_path));
    our_times.push_back(run_ours(bridge, calls));
  }
  unlink(config_path);

  const double curl_median = median(curl_times);
  const double our_median = median(our_times);
  std::printf("Refresh fan-out: %d feeds of %d items at once, server delay %lld ms, %d rounds\n",
              kFeeds, kItemsPerFeed, static_cast<long long>(kServerDelay.count()), rounds);
  std::printf("  curl --parallel (limit)    median %6.3f s   best %6.3f s\n", curl_median,
              *std::min_element(curl_times.begin(), curl_times.end()));
  std::printf(
      "  fetch_rss_feed via bridge  median %6.3f s   best %6.3f s   peak RSS %5.1f MB "
      "(%.1f MB before the first call)\n",
      our_median, *std::min_element(our_times.begin(), our_times.end()), peak_rss_kib() / 1024.0,
      baseline_kib / 1024.0);
  std::printf("  ratio (ours / curl, medians) %.2f\n", our_median / curl_median);
  return 0;
}
