#include "host/commands/bridge.h"

#include <algorithm>
#include <array>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "feeds/article_command.h"
#include "feeds/discover_command.h"
#include "feeds/fetch_command.h"
#include "host/commands/arguments.h"
#include "host/commands/entry_commands.h"
#include "host/commands/file_commands.h"
#include "host/commands/link_opener.h"
#include "host/store/app_data_store.h"
#include "host/store/unreadable_keeper.h"
#include "market/fetch_command.h"
#include "net/runtime.h"

namespace tavrin::host {
namespace {

using nlohmann::json;

constexpr std::string_view kJsonNull = "null";

// What a command may use besides its arguments.
struct CommandContext {
  const Platform& platform;
  const FileDialogs& dialogs;
  const Notifier& notifier;
  const CommandOptions& options;
  UnreadableKeeper& keeper;  // only the inline app data commands touch it
  // The entry store, for the store commands on the store thread only.
  entries::OpenStore store = std::unexpected(std::string());
};

void run_load_app_data(const CommandContext& context, const json&, common::Reply reply) {
  auto text = context.keeper.load(context.platform).text;
  if (!text) return reply(std::unexpected(std::move(text.error())));
  // The store has checked that the text is UTF-8, which the JSON writer needs.
  reply(json(std::move(*text)).dump());
}

void run_save_app_data(const CommandContext& context, const json& args, common::Reply reply) {
  auto data = string_argument(args, "save_app_data", "data");
  if (!data) return reply(std::unexpected(std::move(data.error())));
  auto saved = save_app_data(context.platform, *data);
  if (!saved) return reply(std::unexpected(std::move(saved.error())));
  reply(std::string(kJsonNull));
}

void run_keep_unreadable_app_data(const CommandContext& context, const json&, common::Reply reply) {
  auto kept = context.keeper.keep(context.platform);
  if (!kept) return reply(std::unexpected(std::move(kept.error())));
  reply(*kept ? json(**kept).dump() : std::string(kJsonNull));
}

void run_fetch_rss_feed(const CommandContext& context, const json& args, common::Reply reply) {
  auto url = string_argument(args, "fetch_rss_feed", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  auto feed_id = string_argument(args, "fetch_rss_feed", "feedId");
  if (!feed_id) return reply(std::unexpected(std::move(feed_id.error())));
  feeds::fetch_rss_feed(std::move(*url), std::move(*feed_id), std::move(reply),
                        context.options.fetch_feed);
}

void run_discover_feeds(const CommandContext& context, const json& args, common::Reply reply) {
  auto url = string_argument(args, "discover_feeds", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  // Optional: the id of the feed record a page that is a feed would become.
  std::optional<std::string> feed_id;
  if (find_argument(args, "feedId") != nullptr) {
    auto id = string_argument(args, "discover_feeds", "feedId");
    if (!id) return reply(std::unexpected(std::move(id.error())));
    feed_id = std::move(*id);
  }
  feeds::discover_feeds(std::move(*url), std::move(reply), context.options.fetch_feed,
                        std::move(feed_id));
}

void run_fetch_article(const CommandContext& context, const json& args, common::Reply reply) {
  auto url = string_argument(args, "fetch_article", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  feeds::fetch_article(std::move(*url), std::move(reply), {.network = context.options.fetch_feed});
}

void run_fetch_market_quotes(const CommandContext& context, const json& args, common::Reply reply) {
  auto symbols = strings_argument(args, "fetch_market_quotes", "symbols");
  if (!symbols) return reply(std::unexpected(std::move(symbols.error())));
  market::fetch_market_quotes(std::move(*symbols), std::move(reply), context.options.fetch_quotes);
}

void run_open_url(const CommandContext& context, const json& args, common::Reply reply) {
  auto url = string_argument(args, "open_url", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  auto opened = open_url(context.platform, *url);
  if (!opened) return reply(std::unexpected(std::move(opened.error())));
  reply(std::string(kJsonNull));
}

// The page names nothing of the dialog; keys an older page still sends
// (title, filterName, extensions) are ignored like any other extra key.
void run_import_file(const CommandContext& context, const json&, common::Reply reply) {
  import_file(context.platform, context.dialogs, std::move(reply));
}

void run_export_file(const CommandContext& context, const json& args, common::Reply reply) {
  auto suggested_name = string_argument(args, "export_file", "suggestedName");
  if (!suggested_name) return reply(std::unexpected(std::move(suggested_name.error())));
  if (!is_base_name(*suggested_name)) {
    return reply(std::unexpected(
        argument_error("export_file", "suggestedName", "expected a file name without folders")));
  }
  auto text = string_argument(args, "export_file", "text");
  if (!text) return reply(std::unexpected(std::move(text.error())));
  export_file(context.platform, context.dialogs, std::move(*suggested_name), std::move(*text),
              std::move(reply));
}

void run_show_notification(const CommandContext& context, const json& args, common::Reply reply) {
  auto title = string_argument(args, "show_notification", "title");
  if (!title) return reply(std::unexpected(std::move(title.error())));
  auto body = string_argument(args, "show_notification", "body");
  if (!body) return reply(std::unexpected(std::move(body.error())));
  auto link = string_argument(args, "show_notification", "link");
  if (!link) return reply(std::unexpected(std::move(link.error())));
  // "Open" hands the link to the desktop later, so it must pass open_url's
  // rule; an entry whose link does not is still announced, without the button.
  if (!is_openable_link(*link)) link->clear();
  auto shown = context.notifier.show({std::move(*title), std::move(*body), std::move(*link)});
  if (!shown) return reply(std::unexpected("Failed to show notification: " + shown.error()));
  reply(std::string(kJsonNull));
}

// Store commands run as tasks of the store thread, where the store lives.
template <common::CommandResult (*Run)(const json& args, const entries::OpenStore& store)>
void run_on_store(const CommandContext& context, const json& args, common::Reply reply) {
  reply(Run(args, context.store));
}

// Where a command starts, and so where its argument text is parsed.
enum class Runs {
  // On the caller's (window) thread: the app data commands and
  // show_notification reply there, the file commands show their dialog there
  // and reply later. Their arguments are small.
  kInline,
  // As a runtime task, since it waits on the network or the OS.
  kRuntime,
  // As a task of the store thread, in arrival order with the other store
  // commands; a burst of fetch answers is parsed there, off the window.
  kStore,
};

struct Command {
  std::string_view name;
  Runs runs;
  // Decodes the arguments and replies exactly once.
  void (*run)(const CommandContext& context, const json& args, common::Reply reply);
};

// The host commands: the only calls the page can make.
constexpr std::array kCommands{
    Command{"load_app_data", Runs::kInline, run_load_app_data},
    Command{"save_app_data", Runs::kInline, run_save_app_data},
    Command{"keep_unreadable_app_data", Runs::kInline, run_keep_unreadable_app_data},
    Command{"fetch_rss_feed", Runs::kRuntime, run_fetch_rss_feed},
    Command{"fetch_market_quotes", Runs::kRuntime, run_fetch_market_quotes},
    Command{"open_url", Runs::kRuntime, run_open_url},
    Command{"discover_feeds", Runs::kRuntime, run_discover_feeds},
    Command{"fetch_article", Runs::kRuntime, run_fetch_article},
    Command{"import_file", Runs::kInline, run_import_file},
    Command{"export_file", Runs::kInline, run_export_file},
    Command{"show_notification", Runs::kInline, run_show_notification},
    Command{"store_entries", Runs::kStore, run_on_store<store_entries>},
    Command{"load_entries", Runs::kStore, run_on_store<load_entries>},
    Command{"search_entries", Runs::kStore, run_on_store<search_entries>},
    Command{"set_entry_state", Runs::kStore, run_on_store<set_entry_state>},
    Command{"saved_entries", Runs::kStore, run_on_store<saved_entries>},
    Command{"forget_feed_entries", Runs::kStore, run_on_store<forget_feed_entries>},
    Command{"store_article", Runs::kStore, run_on_store<store_article>},
    Command{"load_article", Runs::kStore, run_on_store<load_article>},
};

// Parses the argument text and runs the command, on the thread it runs on.
void parse_and_run(const Command& command, const CommandContext& context, std::string_view text,
                   common::Reply reply) {
  auto args = parse_arguments(command.name, text);
  if (!args) return reply(std::unexpected(std::move(args.error())));
  command.run(context, *args, std::move(reply));
}

}  // namespace

std::vector<std::string_view> Bridge::command_names() {
  std::vector<std::string_view> names;
  for (const Command& command : kCommands) names.push_back(command.name);
  return names;
}

bool Bridge::dispatch(std::string_view command, std::string args, common::Reply reply) const {
  const auto found = std::ranges::find(kCommands, command, &Command::name);
  if (found == kCommands.end()) return false;
  CommandContext context{platform_, dialogs_, notifier_, options_, keeper_};
  // The tasks own the argument text and the reply; what the context refers
  // to belongs to the bridge, which outlives them.
  switch (found->runs) {
    case Runs::kInline:
      parse_and_run(*found, context, args, std::move(reply));
      break;
    case Runs::kRuntime:
      net::runtime().spawn(
          [found, context, args = std::move(args), reply = std::move(reply)]() mutable {
            parse_and_run(*found, context, args, std::move(reply));
          });
      break;
    case Runs::kStore:
      store_thread_.post([found, context, args = std::move(args),
                          reply = std::move(reply)](entries::OpenStore store) mutable {
        context.store = std::move(store);
        parse_and_run(*found, context, args, std::move(reply));
      });
      break;
  }
  return true;
}

}  // namespace tavrin::host
