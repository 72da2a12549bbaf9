/*
 * Decodes the page's arguments for every command. parse_arguments turns the text into JSON and
 * refuses nesting beyond a fixed limit. Each typed reader then looks its key up with find_argument
 * and returns either the value or one uniformly worded error built by argument_error. Required
 * readers report a missing key. Optional readers return nullopt for an absent key but still check
 * the type of a present one, and the number readers name a wrong number by its printed value.
 */
#include "host/commands/arguments.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace tavrin::host {
namespace {

using nlohmann::json;

// No command reads arguments nested more than a level or two.
constexpr std::size_t kMaxArgumentDepth = 64;

// Whether `value` nests deeper than kMaxArgumentDepth; walks without recursion.
bool nests_too_deep(const json& value) {
  // Each pending entry pairs a node with its depth, with the starting value at depth 1; an
  // explicit stack keeps deep input from exhausting the call stack.
  std::vector<std::pair<const json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    // Scalars never count against the limit: an array nested 64 levels passes, because its
    // innermost array sits at depth 64, while 65 levels fail.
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
  // For an object, each top-level value is checked on its own starting at depth 1, so the object
  // itself adds no level and the error names the first offending key in iteration order; any other
  // value is checked whole and reported under the key `args`.
  if (!args.is_object()) {
    if (nests_too_deep(args)) return argument_error(command, "args", kProblem);
    return std::nullopt;
  }
  for (const auto& [key, value] : args.items()) {
    if (nests_too_deep(value)) return argument_error(command, key, kProblem);
  }
  return std::nullopt;
}

std::string missing(std::string_view command, std::string_view key) {
  return argument_error(command, key, "missing field");
}

// A wrong value is named by its type: "expected a string, found number".
std::string wrong(std::string_view command, std::string_view key, std::string_view expected,
                  const json& value) {
  return argument_error(command, key,
                        "expected " + std::string(expected) + ", found " + value.type_name());
}

// Where a kind of number was expected, a number is named by its value
// ("found -1", "found 2.5"), which says more than its type.
std::string wrong_number(std::string_view command, std::string_view key, std::string_view expected,
                         const json& value) {
  // A non-number falls back to the type wording; a number is printed with dump, so -1 reads "found
  // -1" and 2.5 reads "found 2.5".
  if (!value.is_number()) return wrong(command, key, expected, value);
  return argument_error(command, key,
                        "expected " + std::string(expected) + ", found " + value.dump());
}

}  // namespace

std::string argument_error(std::string_view command, std::string_view key,
                           std::string_view problem) {
  return "invalid args `" + std::string(key) + "` for command `" + std::string(command) +
         "`: " + std::string(problem);
}

Decoded<json> parse_arguments(std::string_view command, std::string_view text) {
  // With exceptions off, bad text yields a discarded value instead of throwing.
  json args = json::parse(text, nullptr, false);
  if (args.is_discarded()) return std::unexpected(argument_error(command, "args", "not JSON"));
  if (std::optional<std::string> error = depth_error(command, args)) {
    return std::unexpected(std::move(*error));
  }
  return args;
}

const json* find_argument(const json& args, std::string_view key) {
  if (!args.is_object()) return nullptr;
  auto found = args.find(key);
  return found == args.end() ? nullptr : &*found;
}

Decoded<std::string> string_argument(const json& args, std::string_view command,
                                     std::string_view key) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::unexpected(missing(command, key));
  if (!value->is_string()) return std::unexpected(wrong(command, key, "a string", *value));
  return value->get<std::string>();
}

Decoded<std::optional<std::string>> optional_string_argument(const json& args,
                                                             std::string_view command,
                                                             std::string_view key) {
  // Absence is tested first, so only a present key reaches the required reader; a present null is
  // therefore a type error, not an absent value.
  if (find_argument(args, key) == nullptr) return std::nullopt;
  return string_argument(args, command, key);
}

Decoded<std::vector<std::string>> strings_argument(const json& args, std::string_view command,
                                                   std::string_view key) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::unexpected(missing(command, key));
  if (!value->is_array()) {
    return std::unexpected(wrong(command, key, "an array of strings", *value));
  }
  std::vector<std::string> strings;
  strings.reserve(value->size());
  for (const json& element : *value) {
    if (!element.is_string()) {
      // strings.size() equals the failing element's index because every earlier element was
      // pushed; for ["AAPL", 1] the message says index 1.
      return std::unexpected(
          wrong(command, key, "a string at index " + std::to_string(strings.size()), element));
    }
    strings.push_back(element.get<std::string>());
  }
  return strings;
}

Decoded<std::optional<std::vector<std::string>>> optional_strings_argument(const json& args,
                                                                           std::string_view command,
                                                                           std::string_view key) {
  if (find_argument(args, key) == nullptr) return std::nullopt;
  return strings_argument(args, command, key);
}

Decoded<std::optional<bool>> optional_boolean_argument(const json& args, std::string_view command,
                                                       std::string_view key) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_boolean()) return std::unexpected(wrong(command, key, "a boolean", *value));
  return value->get<bool>();
}

Decoded<std::size_t> count_argument(const json& args, std::string_view command,
                                    std::string_view key, std::size_t cap) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::unexpected(missing(command, key));
  // Floats such as 2.5 fail is_number_integer, and a signed value is read as int64 and refused
  // when below zero; an accepted value above cap, for example 1000 with cap 50, is lowered to 50
  // rather than refused.
  if (!value->is_number_integer() ||
      (!value->is_number_unsigned() && value->get<std::int64_t>() < 0)) {
    return std::unexpected(wrong_number(command, key, "a non-negative integer", *value));
  }
  return static_cast<std::size_t>(std::min<std::uint64_t>(value->get<std::uint64_t>(), cap));
}

Decoded<std::optional<std::int64_t>> optional_integer_argument(const json& args,
                                                               std::string_view command,
                                                               std::string_view key) {
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::nullopt;
  // An unsigned value above the int64 maximum would wrap when read as int64, so it is refused;
  // every signed integer fits.
  const bool fits = value->is_number_integer() &&
                    (!value->is_number_unsigned() ||
                     value->get<std::uint64_t>() <=
                         static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()));
  if (!fits) return std::unexpected(wrong_number(command, key, "an integer", *value));
  return value->get<std::int64_t>();
}

}  // namespace tavrin::host
