#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace tavrin::net {

// The desktop's answer for one address.
struct DesktopProxy {
  std::string proxy;       // in curl's spelling; empty: connect directly
  bool timed_out = false;  // the deadline passed before the desktop answered
};

// Asks the desktop's proxy settings which proxy serves `url` (an address
// without user information). On Linux that is GIO's default proxy resolver:
// GNOME's settings through glib-networking, or libproxy (KDE, PAC scripts,
// WPAD) elsewhere. The first proxy of the answer that curl can use wins (see
// curl_proxy); no usable one, or a failed lookup, means direct, as browsers
// fall back when a PAC script fails.
//
// Returns at once; the lookup runs on a thread of its own (created on first
// use), never on the caller's. `done` runs exactly once on that thread, with
// timed_out set when `deadline` passes first.
void lookup_desktop_proxy(std::string url,
                          std::optional<std::chrono::steady_clock::time_point> deadline,
                          std::function<void(DesktopProxy)> done);

}  // namespace tavrin::net
