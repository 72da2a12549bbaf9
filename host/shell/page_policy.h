#pragma once

#include <string_view>

namespace tavrin::host {

// The one inline style element the page's script writes: react-draggable
// (under the grid) adds it while a tile is dragged, so text selected on the
// page does not flash. Allowed by its hash below, and by nothing else.
inline constexpr std::string_view kDraggingSelectionStyle =
    ".react-draggable-transparent-selection *::-moz-selection {all: inherit;}\n"
    ".react-draggable-transparent-selection *::selection {all: inherit;}\n";

// The Content-Security-Policy header every page response carries. The page
// shows text and pictures from the internet; should any script get in
// anyway, it can load nothing (no other script, no frame, no form target)
// and reach no server: the page talks to the host only through the bridge,
// which is no fetch. Pictures may come from anywhere, since feeds point at
// them. Sent as a header because a <meta> policy cannot hold
// frame-ancestors. Inline `style` attributes are refused too; React sets
// styles through the DOM, which the policy leaves alone.
inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'none'; script-src 'self'; "
    "style-src 'self' 'sha256-s8oZn728h+t0WNV6s+2xieaG3i2RB5cO2MMiUDIdinY='; "
    "img-src 'self' data: https: http:; font-src 'self'; connect-src 'none'; frame-src 'none'; "
    "object-src 'none'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

}  // namespace tavrin::host
