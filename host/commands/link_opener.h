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

// The open_url command: hands `url`, unchanged, to the platform's default
// handler if it passes is_openable_link, and returns once the OS has taken
// it. Errors begin "Failed to open URL: ", followed by a refusal sentence or
// the OS's description. Runs on a runtime worker: the OS call may block.
std::expected<void, std::string> open_url(const Platform& platform, const std::string& url);

}  // namespace tavrin::host
