/*
 * Fills a ResponseHead one line at a time: a status line starts the head anew, and a blank line
 * ends it only after a final status. Other lines fill the first Location and Content-Type and
 * every Link. Once the head is complete, later lines change nothing.
 */
#include "net/response_head.h"

#include "common/ascii.h"

namespace tavrin::net {
namespace {

// The code of a status line such as "HTTP/1.1 200 OK" or "HTTP/2 404".
long status_code(std::string_view line) {
  const size_t space = line.find(' ');
  // "HTTP/2 404" has its space at index 6 and a size of 10, just enough for the three digits; a
  // shorter line gives 0.
  if (space == std::string_view::npos || line.size() < space + 4) return 0;
  long code = 0;
  for (char c : line.substr(space + 1, 3)) {
    if (c < '0' || c > '9') return 0;
    code = code * 10 + (c - '0');
  }
  return code;
}

}  // namespace

void ResponseHead::read_line(std::string_view line) {
  if (complete) return;
  if (line.starts_with("HTTP/")) {
    *this = ResponseHead{.status = status_code(line)};
    return;
  }
  if (common::trim(line, common::kSpaceTabCrLf).empty()) {
    // After "HTTP/1.1 100 Continue" the blank line leaves complete false, so the next status line
    // replaces this interim head.
    complete = status >= 200;
    return;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return;
  const std::string_view name = common::trim(line.substr(0, colon), common::kSpaceTabCrLf);
  const std::string_view value = common::trim(line.substr(colon + 1), common::kSpaceTabCrLf);
  if (!location && common::ascii_iequals(name, "Location")) location = std::string(value);
  if (!content_type && common::ascii_iequals(name, "Content-Type")) {
    content_type = std::string(value);
  }
  if (common::ascii_iequals(name, "Link")) links.emplace_back(value);
}

}  // namespace tavrin::net
