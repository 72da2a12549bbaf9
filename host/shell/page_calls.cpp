#include "host/shell/page_calls.h"

#include <nlohmann/json.hpp>

namespace tavrin::host {

// Defined non-writable so page code cannot swap the door for its own. The
// helpers are taken at document start, before any page script runs, so the
// page cannot change how a call is written or an answer unwrapped either. A
// result that is not JSON (which the host never sends) is refused with the
// text the page sees for any bad host answer rather than a parser's
// exception.
//
// Each call travels as text, as answers do: WebKit would otherwise copy the
// argument object in the web process, and a deep enough one ended that
// process before the host could refuse it. The name and the arguments go as
// two JSON texts on two lines, so the host's window thread reads the name
// alone. Arguments JSON cannot carry as they are (a cycle, a BigInt, a
// function, undefined, a number that is not finite) are refused here with
// the host's argument error, naming the argument they sit in; the replacer
// sees every value after its toJSON.
const std::string_view kPageBridgeScript = R"js(
(() => {
  const port = window.webkit.messageHandlers.tavrin;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const isFinite = Number.isFinite;
  const toText = String;
  const reject = Promise.reject.bind(Promise);
  const hasOwn = Function.prototype.call.bind(Object.prototype.hasOwnProperty);
  const unwrap = (answer) => {
    if (hasOwn(answer, "error")) throw answer.error;
    try {
      return parse(answer.ok);
    } catch {
      throw "invalid host result";
    }
  };
  const envelope = (command, args) => {
    let key = "args";
    let faithful = true;
    const check = function (name, value) {
      if (this === args) key = name;
      const type = typeof value;
      if (type === "function" || type === "symbol" || type === "undefined" ||
          (type === "number" && !isFinite(value))) {
        faithful = false;
      }
      return value;
    };
    try {
      const text = stringify(args, check);
      if (faithful) return stringify(command) + "\n" + text;
    } catch {}
    throw `invalid args \`${key}\` for command \`${command}\`: cannot be sent as JSON`;
  };
  const invoke = (command, args = null) => {
    try {
      return port.postMessage(envelope(toText(command), args)).then(unwrap);
    } catch (error) {
      return reject(error);
    }
  };
  Object.defineProperty(window, "__TAVRIN__", {
    value: Object.freeze({ invoke }),
    writable: false,
    configurable: false,
  });
})();
)js";

std::expected<PageCall, std::string> read_page_call(std::string_view envelope) {
  const std::size_t line_end = envelope.find('\n');
  const nlohmann::json name =
      line_end == std::string_view::npos
          ? nlohmann::json()
          : nlohmann::json::parse(envelope.substr(0, line_end), nullptr, false);
  if (!name.is_string()) {
    return std::unexpected(std::string("invalid host call: a command name is required"));
  }
  return PageCall{name.get<std::string>(), std::string(envelope.substr(line_end + 1))};
}

std::string command_not_found(std::string_view command) {
  return "command " + std::string(command) + " not found";
}

}  // namespace tavrin::host
