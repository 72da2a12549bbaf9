#pragma once

#include <expected>
#include <string>
#include <string_view>

namespace tavrin::host {

// The wire format between the page and the shell, independent of the web
// view. The page sends the JSON text of the command's name, a line break and
// the JSON text of its argument object: JSON text holds no raw line break,
// so the first one ends the name, and the window thread reads only the
// name, leaving the arguments to be parsed where the command runs. The
// shell answers {ok: the result's JSON text} or {error: text}, and the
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
  std::string args;  // JSON text, unread ("null" when the page passed none)
};

// Reads one call envelope. Error: the shell's text for a call that does not
// start with a command name (a JSON string) and a line break. The argument
// text is handed on as it is; the bridge reads and refuses it
// (Bridge::dispatch).
std::expected<PageCall, std::string> read_page_call(std::string_view envelope);

// The shell's rejection for a name the page may not call or no handler knows.
std::string command_not_found(std::string_view command);

}  // namespace tavrin::host
