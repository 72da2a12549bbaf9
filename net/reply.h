#pragma once

#include <expected>
#include <functional>
#include <string>

namespace tavrin {

// The answer of one host command: the result as JSON text, or the error
// string the page receives as the rejection value.
using CommandResult = std::expected<std::string, std::string>;

// Delivers a command's answer. Called exactly once, from any thread; whoever
// owns the page connection marshals it to the window's thread.
using Reply = std::function<void(CommandResult)>;

}  // namespace tavrin
