// A page call envelope through the shell's envelope reading and the bridge's
// dispatch and argument decoding. The network commands are replaced by stubs
// (defined below, in place of the real ones) so that no input reaches the
// network; file dialogs are cancelled at once, notifications go nowhere, and
// the data folder cannot be resolved (and lies in memory), so no input
// reaches the disk.
// Every handled call must reply exactly once.
#include <cstdint>
#include <cstdlib>
#include <future>
#include <memory>
#include <optional>
#include <string_view>

#include "feeds/discover_command.h"
#include "feeds/fetch_command.h"
#include "host/commands/bridge.h"
#include "host/commands/command_options.h"
#include "host/commands/file_dialogs.h"
#include "host/commands/notifier.h"
#include "host/platform/memory_platform.h"
#include "host/shell/page_calls.h"
#include "market/fetch_command.h"

namespace tavrin::feeds {
void fetch_rss_feed(std::string, std::string, common::Reply reply, const FetchFeedOptions&) {
  reply(std::string("[]"));
}
void discover_feeds(std::string, common::Reply reply, const FetchFeedOptions&,
                    std::optional<std::string>) {
  reply(std::string("[]"));
}
}  // namespace tavrin::feeds

namespace {

// The user cancels every file dialog at once, so no input reaches a dialog.
class CancelledDialogs final : public tavrin::host::FileDialogs {
 public:
  void choose_file_to_open(const tavrin::host::OpenDialogRequest&,
                           tavrin::host::DialogAnswer answer) const override {
    answer(std::nullopt);
  }
  void choose_file_to_save(const tavrin::host::SaveDialogRequest&,
                           tavrin::host::DialogAnswer answer) const override {
    answer(std::nullopt);
  }
};

// Notifications are accepted and dropped, so none reaches the desktop.
class SilentNotifier final : public tavrin::host::Notifier {
 public:
  std::expected<void, std::string> show(const tavrin::host::Notification&) const override {
    return {};
  }
};

}  // namespace

namespace tavrin::market {
void fetch_market_quotes(std::vector<std::string>, common::Reply reply, const FetchQuotesOptions&) {
  reply(std::string("[]"));
}
}  // namespace tavrin::market

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tavrin;
  static host::MemoryPlatform* const platform = [] {
    auto* created = new host::MemoryPlatform();
    created->dir_error = "unknown path";
    created->open_error = "not opened while fuzzing";
    return created;
  }();
  static const CancelledDialogs dialogs;
  static const SilentNotifier notifier;
  static const host::Bridge bridge(*platform, dialogs, notifier, host::CommandOptions{});

  auto call = host::read_page_call(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!call) return 0;
  auto replies = std::make_shared<std::atomic<int>>(0);
  auto answered = std::make_shared<std::promise<void>>();
  const bool handled = bridge.dispatch(call->command, std::move(call->args),
                                       [replies, answered](common::CommandResult) {
                                         if (replies->fetch_add(1) == 0) answered->set_value();
                                       });
  if (!handled) return 0;
  answered->get_future().wait();
  if (replies->load() != 1) std::abort();
  return 0;
}
