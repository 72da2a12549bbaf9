#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "net/encoding_labels.h"

namespace tavrin::feeds {

// Browsers look for a page's own encoding declaration in its first 1,024
// bytes only; a declaration further in does not count for them either.
inline constexpr std::size_t kCharsetPrescanBytes = 1024;

// The encoding a page declares in a `<meta charset>` or a
// `<meta http-equiv="Content-Type" content="...; charset=...">` (in either
// attribute order) found in the first kCharsetPrescanBytes of `bytes`, read
// as browsers prescan a page: names and values in any ASCII case and
// quoting, comments and other tags' attributes skipped, labels the Encoding
// Standard does not know passed over. A UTF-16 label means UTF-8 (the
// declaration was just read as ASCII), x-user-defined means windows-1252.
// nullopt when there is no such declaration. Pure; reads bytes, not text.
std::optional<net::Encoding> meta_charset(std::string_view bytes);

// A web page's bytes as UTF-8 text, the encoding chosen as browsers choose it:
// a byte-order mark (dropped); else the charset of `content_type` (the
// Content-Type value, empty when absent) when its label is known; else the
// page's meta declaration (meta_charset); else UTF-8. Invalid bytes become
// U+FFFD; never fails.
std::string decode_html(std::string_view content_type, std::string_view bytes);

}  // namespace tavrin::feeds
