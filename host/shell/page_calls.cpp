#include "host/shell/page_calls.h"

namespace tavrin::host {

// Defined non-writable so page code cannot swap the door for its own. The
// helpers are taken at document start, before any page script runs, so the
// page cannot change how an answer is unwrapped either. A result that is not
// JSON (which the host never sends) is refused with the text the page sees
// for any bad host answer rather than a parser's exception.
const std::string_view kPageBridgeScript = R"js(
(() => {
  const port = window.webkit.messageHandlers.tavrin;
  const parse = JSON.parse;
  const hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  const unwrap = (answer) => {
    if (hasOwn(answer, "error")) throw answer.error;
    try {
      return parse(answer.ok);
    } catch {
      throw "invalid host result";
    }
  };
  const invoke = (command, args) =>
    port.postMessage({ command, args: args ?? null }).then(unwrap);
  Object.defineProperty(window, "__TAVRIN__", {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
)js";

std::expected<PageCall, std::string> read_page_call(std::string_view envelope) {
  nlohmann::json call = nlohmann::json::parse(envelope, nullptr, false);
  if (!call.is_object() || !call.contains("command") || !call["command"].is_string()) {
    return std::unexpected(std::string("invalid host call: a command name is required"));
  }
  PageCall page_call{call["command"].get<std::string>(), nullptr};
  if (auto args = call.find("args"); args != call.end()) page_call.args = std::move(*args);
  return page_call;
}

std::string command_not_found(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

}  // namespace tavrin::host
