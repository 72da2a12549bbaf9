#pragma once

#include <cstddef>
#include <string>

namespace tavrin::net {

// How much of a response body one request takes. Whatever a server sends,
// a request holds at most this much of it in memory.
struct BodyLimit {
  // The largest body taken, in bytes; 0 means no limit.
  std::size_t max_bytes = 0;
  // Past the limit the request fails while reading the body (false), or the
  // transfer ends there and the part that arrived is the answer (true: for
  // callers that need only the start of a document).
  bool cut = false;
};

// A size as a limit is described: "64 MiB" for whole mebibytes, else
// "1000 bytes".
std::string size_text(std::size_t bytes);

}  // namespace tavrin::net
