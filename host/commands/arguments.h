#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace tavrin::host {

// Reading the page's arguments: every command's decoding goes through these,
// so a page sees one form of argument error whichever command it called.
// Keys are decoded in the command's parameter order and the first failure
// wins; keys a command does not read are ignored.

template <typename T>
using Decoded = std::expected<T, std::string>;

// "invalid args `<key>` for command `<command>`: <problem>"
std::string argument_error(std::string_view command, std::string_view key,
                           std::string_view problem);

// Reads the argument text the page sent (the JSON text of its argument
// object, or "null"). Text that is not JSON, or nests deeper than any
// command reads, is refused with an argument error; the walks that copy,
// decode or print arguments recurse once per level, so depth is refused
// before any of them runs. Parsing itself does not recurse.
Decoded<nlohmann::json> parse_arguments(std::string_view command, std::string_view text);

// Looks `key` up; an argument value that is not an object has no keys.
const nlohmann::json* find_argument(const nlohmann::json& args, std::string_view key);

Decoded<std::string> string_argument(const nlohmann::json& args, std::string_view command,
                                     std::string_view key);
// Absent: nullopt; present: a string.
Decoded<std::optional<std::string>> optional_string_argument(const nlohmann::json& args,
                                                             std::string_view command,
                                                             std::string_view key);
Decoded<std::vector<std::string>> strings_argument(const nlohmann::json& args,
                                                   std::string_view command, std::string_view key);
// Absent: nullopt; present: an array of strings.
Decoded<std::optional<std::vector<std::string>>> optional_strings_argument(
    const nlohmann::json& args, std::string_view command, std::string_view key);
// Absent: nullopt; present: true or false.
Decoded<std::optional<bool>> optional_boolean_argument(const nlohmann::json& args,
                                                       std::string_view command,
                                                       std::string_view key);
// A count the page asks for: a non-negative integer, lowered to `cap` when
// larger, so no page can ask the host for unbounded work.
Decoded<std::size_t> count_argument(const nlohmann::json& args, std::string_view command,
                                    std::string_view key, std::size_t cap);
// Absent: nullopt; present: an integer (JSON.stringify writes a whole
// number of milliseconds without a fraction).
Decoded<std::optional<std::int64_t>> optional_integer_argument(const nlohmann::json& args,
                                                               std::string_view command,
                                                               std::string_view key);

}  // namespace tavrin::host
