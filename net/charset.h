#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tavrin::net {

// Turns a response body into UTF-8 text the way browsers do (the Encoding
// Standard). In order of precedence: a byte-order mark (UTF-8, UTF-16LE,
// UTF-16BE), which is dropped; the charset parameter of `content_type` (the
// Content-Type value, empty when absent) when the standard's label table
// knows it; the encoding named by an XML declaration at the start of the
// body (see xml_declaration_encoding), where UTF-16 counts as UTF-8 since the
// declaration itself was readable as ASCII; else UTF-8. Invalid bytes become
// U+FFFD; decoding never fails.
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

// The value of the encoding pseudo-attribute of an XML declaration that opens
// `body` (after nothing but XML white space), read as ASCII; nullopt when
// there is no such declaration or it names no encoding. Not resolved as a
// label: the value is returned as written.
std::optional<std::string_view> xml_declaration_encoding(std::string_view body);

}  // namespace tavrin::net
