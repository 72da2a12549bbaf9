/*
 * Decides what carries over from one redirect hop to the next: whether a status is followed, which
 * Referer the next request gets, whether Authorization may go on, and the Basic header built from
 * a URL's user information. The functions share no state and can be called in any order.
 */
#include "net/redirect_rules.h"

namespace tavrin::net {
namespace {

std::string base64(std::string_view bytes) {
  static constexpr char alphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const size_t n = std::min<size_t>(3, bytes.size() - i);
    unsigned group = 0;
    for (size_t j = 0; j < 3; ++j) {
      group = group << 8 | (j < n ? static_cast<unsigned char>(bytes[i + j]) : 0u);
    }
    for (size_t j = 0; j < 4; ++j) {
      // A group holding n real bytes yields n+1 characters, then '=' padding: for "user:" the last
      // group "r:" has n = 2, giving three characters and one '='.
      out += j <= n ? alphabet[(group >> (18 - 6 * j)) & 0x3F] : '=';
    }
  }
  return out;
}

}  // namespace

bool is_followed_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

std::optional<std::string> redirect_referer(const Url& from, const Url& to) {
  if (from.scheme() == "https" && to.scheme() == "http") return std::nullopt;
  return from.without_user_info();
}

bool keeps_authorization(const Url& from, const Url& to) {
  const bool falls_to_plain_http = from.scheme() == "https" && to.scheme() == "http";
  return from.host() == to.host() && from.port() == to.port() && !falls_to_plain_http;
}

std::optional<std::string> basic_authorization(const Url& url) {
  if (!url.has_user_info()) return std::nullopt;
  return "Basic " + base64(url.user() + ":" + url.password().value_or(""));
}

}  // namespace tavrin::net
