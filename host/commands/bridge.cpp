#include "host/commands/bridge.h"

#include <algorithm>
#include <array>
#include <expected>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "feeds/discover_command.h"
#include "feeds/fetch_command.h"
#include "host/commands/file_commands.h"
#include "host/commands/link_opener.h"
#include "host/store/app_data_store.h"
#include "host/store/unreadable_keeper.h"
#include "market/fetch_command.h"
#include "net/runtime.h"

namespace tavrin::host {
namespace {

using nlohmann::json;

template <typename T>
using Decoded = std::expected<T, std::string>;

// The rejection for an argument that is missing or of the wrong type. Keys
// are decoded in the handler's parameter order and the first failure wins.
std::string argument_error(std::string_view command, std::string_view key,
                           std::string_view problem) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(problem);
}

// Looks `key` up; an argument value that is not an object has no keys.
const json* find_argument(const json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto found = args.find(key);
  return found == args.end() ? nullptr : &*found;
}

Decoded<std::string> string_argument(const json& args, std::string_view command,
                                     std::string_view key) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::unexpected(argument_error(command, key, "missing field"));
  if (!value->is_string()) {
    return std::unexpected(argument_error(
        command, key, std::string("expected a string, found ") + value->type_name()));
  }
  return value->get<std::string>();
}

Decoded<std::vector<std::string>> strings_argument(const json& args, std::string_view command,
                                                   std::string_view key) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::unexpected(argument_error(command, key, "missing field"));
  if (!value->is_array()) {
    return std::unexpected(argument_error(
        command, key, std::string("expected an array of strings, found ") + value->type_name()));
  }
  std::vector<std::string> strings;
  strings.reserve(value->size());
  for (const json& element : *value) {
    if (!element.is_string()) {
      return std::unexpected(argument_error(command, key,
                                            "expected a string at index " +
                                                std::to_string(strings.size()) + ", found " +
                                                element.type_name()));
    }
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

constexpr std::string_view kJsonNull = "null";

// No command reads arguments nested more than a level or two. Deeper ones
// are refused before anything copies, decodes or prints them, since those
// walks recurse once per level and a page could exhaust the stack.
constexpr std::size_t kMaxArgumentDepth = 64;

// Whether `value` nests deeper than kMaxArgumentDepth; walks without recursion.
bool nests_too_deep(const json& value) {
  std::vector<std::pair<const json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    if (depth > kMaxArgumentDepth) return true;
    for (const json& child : *node) pending.emplace_back(&child, depth + 1);
  }
  return false;
}

// The argument error for arguments nested too deeply, naming the first key
// that is; nullopt when the arguments are fine.
std::optional<std::string> depth_error(std::string_view command, const json& args) {
  constexpr std::string_view kProblem = "nested too deeply";
  if (!args.is_object()) {
    if (nests_too_deep(args)) return argument_error(command, "args", kProblem);
    return std::nullopt;
  }
  for (const auto& [key, value] : args.items()) {
    if (nests_too_deep(value)) return argument_error(command, key, kProblem);
  }
  return std::nullopt;
}

// What a command may use besides its arguments.
struct CommandContext {
  const Platform& platform;
  const FileDialogs& dialogs;
  const Notifier& notifier;
  const CommandOptions& options;
  UnreadableKeeper& keeper;  // only the inline app data commands touch it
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

struct Command {
  std::string_view name;
  // Inline commands start on the caller's (window) thread: the app data
  // commands and show_notification reply there, the file commands show their
  // dialog there and reply later. The others run as runtime tasks.
  bool runs_inline;
  // Decodes the arguments and replies exactly once.
  void (*run)(const CommandContext& context, const json& args, common::Reply reply);
};

// The host commands: the only calls the page can make.
constexpr std::array kCommands{
    Command{"load_app_data", true, run_load_app_data},
    Command{"save_app_data", true, run_save_app_data},
    Command{"keep_unreadable_app_data", true, run_keep_unreadable_app_data},
    Command{"fetch_rss_feed", false, run_fetch_rss_feed},
    Command{"fetch_market_quotes", false, run_fetch_market_quotes},
    Command{"open_url", false, run_open_url},
    Command{"discover_feeds", false, run_discover_feeds},
    Command{"import_file", true, run_import_file},
    Command{"export_file", true, run_export_file},
    Command{"show_notification", true, run_show_notification},
};

}  // namespace

std::vector<std::string_view> Bridge::command_names() {
  std::vector<std::string_view> names;
  for (const Command& command : kCommands) names.push_back(command.name);
  return names;
}

bool Bridge::dispatch(std::string_view command, json args, common::Reply reply) const {
  const auto found = std::ranges::find(kCommands, command, &Command::name);
  if (found == kCommands.end()) return false;
  if (std::optional<std::string> error = depth_error(command, args)) {
    reply(std::unexpected(std::move(*error)));
    return true;
  }
  if (found->runs_inline) {
    found->run(CommandContext{platform_, dialogs_, notifier_, options_, keeper_}, args, std::move(reply));
  } else {
    // Fire and forget: the task owns the arguments and the reply; the
    // platform and the options belong to the bridge, which outlives it.
    net::runtime().spawn(
        [run = found->run, context = CommandContext{platform_, dialogs_, notifier_, options_, keeper_},
         args = std::move(args),
         reply = std::move(reply)]() mutable { run(context, args, std::move(reply)); });
  }
  return true;
}

}  // namespace tavrin::host
