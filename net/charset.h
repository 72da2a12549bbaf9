#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::net {

// Turns a response body into UTF-8 text the way browsers do (the Encoding
// Standard). The encoding is named by the charset parameter of
// `content_type` (the Content-Type value, empty when absent) and resolved by
// the standard's label table; UTF-8 when there is no usable parameter or the
// label is unknown. A byte-order mark (UTF-8, UTF-16LE, UTF-16BE) overrides
// that and is dropped. Invalid bytes become U+FFFD; decoding never fails.
//
// Two labels the standard maps to encodings that are not decoded at all:
// "replacement" labels (ISO-2022-KR, HZ and the like, which smuggle markup
// past filters) give a single U+FFFD for a non-empty body, and
// "x-user-defined" maps 0x80-0xFF onto U+F780-U+F7FF; both as the standard says.
std::string decode_body_text(std::string_view content_type, std::string_view body);

// The value of the charset parameter (name in any ASCII case, quotes and
// escapes removed) of a Content-Type value. nullopt when there is none, or
// when the value holds anything but visible ASCII, spaces and tabs or does not
// parse as a media type ("type/subtype" and "; name=value" parameters).
std::optional<std::string> charset_parameter(std::string_view content_type);

}  // namespace tavrin::net
