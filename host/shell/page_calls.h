#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace tavrin::host {

// The wire format between the page and the shell, independent of the web
// view. The page sends {"command": name, "args": object}; the shell answers
// {ok: the result's JSON text} or {error: text}, and the injected script
// turns that into a promise resolved with the parsed result or rejected with
// the bare text. Failures of the transport itself (an argument that cannot
// be cloned, a page gone away) stay Error objects, so the page can tell them
// from a command's error.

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
// that is not an object with a string "command".
std::expected<PageCall, std::string> read_page_call(std::string_view envelope);

// The shell's rejection for a name the page may not call or no handler knows.
std::string command_not_found(std::string_view command);

}  // namespace tavrin::host
