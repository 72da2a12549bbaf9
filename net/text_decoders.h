#pragma once

#include <string>
#include <string_view>

#include "net/encoding_labels.h"

namespace tavrin::net {

// The Encoding Standard's decoder for `encoding`, without BOM sniffing: bytes
// in, UTF-8 text out. Invalid input becomes U+FFFD where the standard's
// decoder puts it (UTF-8: one per maximal invalid subpart; UTF-16: lone
// surrogates and an odd trailing byte). Never fails. UTF-8, UTF-16,
// windows-1252, ISO-8859-16, x-user-defined and replacement are decoded here;
// the other legacy encodings by ICU's converters.
std::string decode_text(Encoding encoding, std::string_view bytes);

}  // namespace tavrin::net
