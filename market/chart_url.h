#pragma once

#include <string>
#include <string_view>

namespace tavrin::market {

// The chart request URL for one symbol:
//   base "/" symbol "?symbol=" symbol "&interval=" interval "&range=" range
//   "&events=div|split|capitalGains"
// with the inserted texts percent-encoded as a browser's URL parser would:
// the path percent-encode set in the path, the special-query set in the query
// (so a space becomes %20 while "=", "|", "&" and "/" stay as they are), tabs
// and line breaks dropped, and "\" read as "/" in the path. "?" and "#" are
// encoded in the path and "#" in the query, so a symbol never moves text into
// another part of the URL. `base` is used as given (a trusted setting).
std::string chart_request_url(std::string_view base, std::string_view symbol,
                              std::string_view interval, std::string_view range);

}  // namespace tavrin::market
