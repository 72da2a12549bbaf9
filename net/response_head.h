#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrin::net {

// One response head, read line by line as curl hands the lines over: the
// status line, the header fields the client uses, and the blank line that
// ends the head. An interim (1xx) head is forgotten when the next one begins;
// lines after the final head (trailers of a chunked body) are ignored. Pure;
// safe on whatever a server sends.
struct ResponseHead {
  long status = 0;                               // of the status line, 0 when it has none
  bool complete = false;                         // a final (not 1xx) head has ended
  std::optional<std::string> location = {};      // the first Location value
  std::optional<std::string> content_type = {};  // the first Content-Type value
  std::vector<std::string> links = {};           // every Link value, in order

  // Takes one line, its line break included or not.
  void read_line(std::string_view line);
};

}  // namespace tavrin::net
