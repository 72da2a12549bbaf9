#pragma once

#include <expected>
#include <functional>
#include <string>

// The answer contract between the bridge and every command, wherever the
// command lives (host/commands/, feeds/, market/). It sits in common/, below
// every layer, so that feeds/ and market/ keep it without depending on host/.
//
// The threading rule for replies, the one rule every command follows:
// a command calls its Reply exactly once, from whatever thread it happens to
// be on when the answer is ready: the window thread for the inline commands,
// the worker the bridge started it on, the worker that received its last
// response, or the store thread for the entry store's commands, even before
// the command's own function has returned. Nothing is re-queued just to
// change threads; the shell moves every answer to the window thread itself.

namespace tavrin::common {

// The answer of one host command: the result as JSON text, or the error
// string the page receives as the rejection value.
using CommandResult = std::expected<std::string, std::string>;

// Delivers a command's answer; see the threading rule above.
using Reply = std::function<void(CommandResult)>;

}  // namespace tavrin::common
