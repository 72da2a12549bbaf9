#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "host/platform/platform.h"

namespace tavrin::host {

// Whether a link may be handed to the desktop: it begins, in lower case,
// with "http://", "https://", "mailto:" or "tel:", then a word character (a
// letter, digit or underscore of any script), then at least one character
// that is not a line feed. The rest is not examined. Safe from any thread.
bool is_openable_link(std::string_view link);

// The form of an openable link that is handed to the desktop, or the reason
// (a sentence) it is refused. Applied after is_openable_link, because that
// rule looks at the first characters only and the desktop's handlers act on
// the whole link:
// - http and https links must parse as addresses with a host and hold no
//   white space or control characters; they go on unchanged.
// - mailto links go on with their address and only the subject, body, cc
//   and bcc fields (a field such as attach would hand the mail client a
//   local file); they may hold no control characters.
// - tel links may hold only a phone number's characters: ASCII digits and
//   "+", "-", ".", "(" and ")".
// Safe from any thread.
std::expected<std::string, std::string> safe_link(std::string_view link);

// The open_url command: hands the safe form of `url` to the platform's
// default handler if it passes is_openable_link, and returns once the OS has
// taken it. Errors begin "Failed to open URL: ", followed by a refusal
// sentence or the OS's description. Runs on a runtime worker: the OS call may
// block.
std::expected<void, std::string> open_url(const Platform& platform, const std::string& url);

}  // namespace tavrin::host
