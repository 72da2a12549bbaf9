#include "host/bridge.h"

#include <algorithm>
#include <array>
#include <expected>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "feeds/discover_command.h"
#include "feeds/fetch_command.h"
#include "host/app_data_store.h"
#include "host/link_opener.h"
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

constexpr std::string_view json_null = "null";

void run_load_app_data(const Platform& platform, const json&, Reply reply) {
  auto text = load_app_data(platform);
  if (!text) return reply(std::unexpected(std::move(text.error())));
  // The store has checked that the text is UTF-8, which the JSON writer needs.
  reply(json(std::move(*text)).dump());
}

void run_save_app_data(const Platform& platform, const json& args, Reply reply) {
  auto data = string_argument(args, "save_app_data", "data");
  if (!data) return reply(std::unexpected(std::move(data.error())));
  auto saved = save_app_data(platform, *data);
  if (!saved) return reply(std::unexpected(std::move(saved.error())));
  reply(std::string(json_null));
}

void run_fetch_rss_feed(const Platform&, const json& args, Reply reply) {
  auto url = string_argument(args, "fetch_rss_feed", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  auto feed_id = string_argument(args, "fetch_rss_feed", "feedId");
  if (!feed_id) return reply(std::unexpected(std::move(feed_id.error())));
  feeds::fetch_rss_feed(std::move(*url), std::move(*feed_id), std::move(reply));
}

void run_discover_feeds(const Platform&, const json& args, Reply reply) {
  auto url = string_argument(args, "discover_feeds", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  feeds::discover_feeds(std::move(*url), std::move(reply));
}

void run_fetch_market_quotes(const Platform&, const json& args, Reply reply) {
  auto symbols = strings_argument(args, "fetch_market_quotes", "symbols");
  if (!symbols) return reply(std::unexpected(std::move(symbols.error())));
  market::fetch_market_quotes(std::move(*symbols), std::move(reply));
}

void run_open_url(const Platform& platform, const json& args, Reply reply) {
  auto url = string_argument(args, "open_url", "url");
  if (!url) return reply(std::unexpected(std::move(url.error())));
  auto opened = open_url(platform, *url);
  if (!opened) return reply(std::unexpected(std::move(opened.error())));
  reply(std::string(json_null));
}

struct Command {
  std::string_view name;
  // Inline commands run and reply on the caller's (window) thread, so they
  // never overlap and run in arrival order; the others run as runtime tasks,
  // because they wait on the network or the OS.
  bool runs_inline;
  // Decodes the arguments and replies exactly once.
  void (*run)(const Platform&, const json& args, Reply reply);
};

constexpr std::array<Command, 6> commands{{
    {"load_app_data", true, run_load_app_data},
    {"save_app_data", true, run_save_app_data},
    {"fetch_rss_feed", false, run_fetch_rss_feed},
    {"fetch_market_quotes", false, run_fetch_market_quotes},
    {"open_url", false, run_open_url},
    {"discover_feeds", false, run_discover_feeds},
}};

}  // namespace

bool Bridge::dispatch(std::string_view command, const json& args, Reply reply) const {
  const auto found = std::ranges::find(commands, command, &Command::name);
  if (found == commands.end()) return false;
  if (found->runs_inline) {
    found->run(platform_, args, std::move(reply));
  } else {
    // Fire and forget: the task owns copies of everything it needs except the
    // platform, which must outlive them.
    net::runtime().spawn(
        [run = found->run, &platform = platform_, args, reply = std::move(reply)]() mutable {
          run(platform, args, std::move(reply));
        });
  }
  return true;
}

}  // namespace tavrin::host
