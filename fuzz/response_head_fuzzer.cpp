// An address (the input's first line) and the response head a server sends
// for it (the other lines), through the head reader and the redirect rules
// for the hop its Location starts. Credentials never go on to another host
// or port, nor from https to http; a Referer never carries user information
// or a fragment, and none is sent from https to http.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/redirect_rules.h"
#include "net/response_head.h"
#include "net/url.h"

using namespace tavrin::net;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t first_break = std::min(input.find('\n'), input.size());
  const auto from = Url::parse(input.substr(0, first_break));
  std::string_view rest = input.substr(std::min(first_break + 1, input.size()));
  ResponseHead head;
  while (!rest.empty()) {
    const size_t length = std::min(rest.find('\n'), rest.size() - 1) + 1;
    head.read_line(rest.substr(0, length));
    rest.remove_prefix(length);
  }
  if (head.complete && head.status < 200) std::abort();
  if (!from || !head.location) return 0;
  const auto to = from->join(*head.location);
  if (!to) return 0;

  const bool falls_to_http = from->scheme() == "https" && to->scheme() == "http";
  if (keeps_authorization(*from, *to) &&
      (from->host() != to->host() || from->port() != to->port() || falls_to_http)) {
    std::abort();
  }
  if (const auto referer = redirect_referer(*from, *to)) {
    const auto read_back = Url::parse(*referer);
    if (falls_to_http || !read_back || read_back->has_user_info() ||
        referer->find('#') != std::string::npos) {
      std::abort();
    }
  }
  if (const auto authorization = basic_authorization(*to)) {
    if (!authorization->starts_with("Basic ") || !to->has_user_info()) std::abort();
  }
  return 0;
}
