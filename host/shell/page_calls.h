#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavrin::host {

// The wire format between the page and the shell, independent of the web
// view. The page sends the JSON text of {"command": name, "args": object};
// the shell answers {ok: the result's JSON text} or {error: text}, and the
// injected script turns that into a promise resolved with the parsed result
// or rejected with the bare text. Arguments that JSON cannot carry are
// refused in the page with the same kind of text as the host's argument
// errors. Failures of the transport itself (a page gone away) stay Error
// objects, so the page can tell them from a command's error.

// Name of the script message handler the page posts to.
inline constexpr std::string_view kPageCallHandler = "tavrin";

// Keys of the answer object.
inline constexpr std::string_view kAnswerOkKey = "ok";
inline constexpr std::string_view kAnswerErrorKey = "error";

// Script injected at document start: defines window.__TAVRIN__.invoke.
extern const std::string_view kPageBridgeScript;

struct PageCall {
  std::string command;
  nlohmann::json args;  // null when the page passed none
};

// Reads one call envelope (JSON text). Error: the shell's text for a call
// that is not an object with a string "command". Deep arguments are read
// without recursion; the bridge refuses them (Bridge::dispatch).
std::expected<PageCall, std::string> read_page_call(std::string_view envelope);

// The shell's rejection for a name the page may not call or no handler knows.
std::string command_not_found(std::string_view command);

}  // namespace tavrin::host
