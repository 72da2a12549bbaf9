#include "net/url.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <unicode/uidna.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "common/ascii.h"
#include "common/percent_decoding.h"
#include "net/address_class.h"

namespace tavrin::net {
namespace {

using CurlUrlHandle = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

// Surrounding control characters and spaces go; tabs and line breaks inside
// are dropped, as when an address is pasted across lines.
std::string clean(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

bool is_slash(char c) {
  return c == '/' || c == '\\';
}

// Length of the scheme when `text` starts with one ("http:"), else 0.
size_t scheme_length(std::string_view text) {
  if (text.empty() || !common::is_ascii_alpha(text[0])) return 0;
  for (size_t i = 1; i < text.size(); ++i) {
    char c = text[i];
    if (c == ':') return i;
    if (!common::is_ascii_alpha(c) && !common::is_ascii_digit(c) && c != '+' && c != '-' &&
        c != '.')
      return 0;
  }
  return 0;
}

// The URL Standard's percent-encode sets for the parts of an http(s) address.
enum class Part { kUserInfo, kPath, kQuery, kFragment };

bool must_encode(unsigned char c, Part part) {
  if (c < 0x20 || c > 0x7E) return true;
  const bool query_set = c == ' ' || c == '"' || c == '#' || c == '<' || c == '>';
  const bool path_set = query_set || c == '?' || c == '`' || c == '{' || c == '}';
  switch (part) {
    case Part::kFragment:
      return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case Part::kQuery:
      return query_set || c == '\'';
    case Part::kPath:
      return path_set;
    case Part::kUserInfo:
      return path_set || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' ||
             (c >= '[' && c <= '^') || c == '|';
  }
  return true;
}

std::string percent_encode(std::string_view text, Part part) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    if (must_encode(c, part)) {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Path, query and fragment of what follows the authority (or of a relative
// reference), split but not yet encoded.
struct Tail {
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;
};

Tail split_tail(std::string_view text) {
  Tail tail;
  if (size_t hash = text.find('#'); hash != std::string_view::npos) {
    tail.fragment = std::string(text.substr(hash + 1));
    text = text.substr(0, hash);
  }
  if (size_t question = text.find('?'); question != std::string_view::npos) {
    tail.query = std::string(text.substr(question + 1));
    text = text.substr(0, question);
  }
  tail.path = text;
  for (char& c : tail.path) {
    if (c == '\\') c = '/';
  }
  return tail;
}

std::string encoded_tail(const Tail& tail) {
  std::string out = tail.path.empty() ? "/" : percent_encode(tail.path, Part::kPath);
  if (tail.query) out += "?" + percent_encode(*tail.query, Part::kQuery);
  if (tail.fragment) out += "#" + percent_encode(*tail.fragment, Part::kFragment);
  return out;
}

std::string user_info_text(std::string_view user, const std::optional<std::string>& password) {
  if (user.empty() && !password) return "";
  std::string out(user);
  if (password) out += ":" + *password;
  return out + "@";
}

std::string_view curl_url_error(CURLUcode code) {
  switch (code) {
    case CURLUE_NO_HOST:
      return "empty host";
    case CURLUE_BAD_HOSTNAME:
      return "invalid domain character";
    case CURLUE_BAD_IPV6:
      return "invalid IPv6 address";
    case CURLUE_BAD_PORT_NUMBER:
      return "invalid port number";
    case CURLUE_BAD_LOGIN:
      return "invalid user information";
    default:
      return curl_url_strerror(code);
  }
}

// An international host name in its ASCII (punycode) form, by UTS #46 as
// browsers apply it; nullopt when it is not a valid name. ICU rather than
// curl converts it, since curl's conversion depends on the process's locale.
std::optional<std::string> domain_to_ascii(std::string_view host) {
  static UIDNA* const idna = [] {
    UErrorCode status = U_ZERO_ERROR;
    UIDNA* created =
        uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ | UIDNA_NONTRANSITIONAL_TO_ASCII |
                            UIDNA_NONTRANSITIONAL_TO_UNICODE,
                        &status);
    return U_SUCCESS(status) ? created : nullptr;
  }();
  if (!idna) return std::nullopt;
  // Length and hyphen rules are not enforced by browsers either. An empty
  // label is: a name that the mapping empties (a soft hyphen, a zero-width
  // space) would leave no host at all.
  constexpr uint32_t kIgnoredErrors =
      UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG | UIDNA_ERROR_LEADING_HYPHEN |
      UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;
  std::string ascii(host.size() * 4 + 16, '\0');
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode status = U_ZERO_ERROR;
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    const int32_t length =
        uidna_nameToASCII_UTF8(idna, host.data(), static_cast<int32_t>(host.size()), ascii.data(),
                               static_cast<int32_t>(ascii.size()), &info, &status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
      ascii.resize(static_cast<size_t>(length) + 1);
      continue;
    }
    uint32_t errors = info.errors & ~kIgnoredErrors;
    if (length == 0) errors &= ~UIDNA_ERROR_EMPTY_LABEL;  // no host at all, told as such
    if (U_FAILURE(status) || errors != 0) return std::nullopt;
    ascii.resize(static_cast<size_t>(length));
    return ascii;
  }
  return std::nullopt;
}

// Code points a host may not hold once percent-decoded (the URL Standard's
// forbidden domain code points): they would end or change the address, or a
// percent sign would be decoded a second time further on.
bool is_forbidden_in_host(unsigned char c) {
  static constexpr std::string_view kForbidden = " #%/:<>?@[\\]^|";
  return c <= 0x20 || c == 0x7F || kForbidden.find(static_cast<char>(c)) != std::string_view::npos;
}

// The host as it goes out: percent-decoded once, an international name in
// its ASCII form, lower case. IPv6 literals in brackets are left to curl.
std::expected<std::string, std::string> checked_host(std::string_view host) {
  if (host.starts_with('[')) {
    const bool literal =
        host.ends_with(']') && std::ranges::all_of(host.substr(1, host.size() - 2), [](char c) {
          return common::is_ascii_digit(c) ||
                 (common::ascii_lower(c) >= 'a' && common::ascii_lower(c) <= 'f') || c == ':' ||
                 c == '.';
        });
    if (!literal) return std::unexpected("invalid IPv6 address");
    return std::string(host);
  }
  std::string decoded = common::percent_decode(host);
  if (decoded.empty()) return std::unexpected("empty host");
  if (std::ranges::any_of(decoded, [](char c) { return c & 0x80; })) {
    std::optional<std::string> ascii = domain_to_ascii(decoded);
    if (!ascii) return std::unexpected("invalid international domain name");
    // Checked again after the conversion: "http://" followed by an empty host
    // would let curl take the path's first segment for the host.
    if (ascii->empty()) return std::unexpected("empty host");
    decoded = std::move(*ascii);
  }
  if (std::ranges::any_of(
          decoded, [](char c) { return is_forbidden_in_host(static_cast<unsigned char>(c)); })) {
    return std::unexpected("invalid domain character");
  }
  return common::ascii_lowercase(decoded);
}

// Whether curl's reading of the host names the host that was checked: the
// same name, or the same IP address written in curl's normal form (curl
// writes IPv4 numbers such as "0x7f.1" as "127.0.0.1" and may shorten IPv6).
bool names_checked_host(std::string_view checked, std::string_view parsed) {
  if (common::ascii_iequals(checked, parsed)) return true;
  if (checked.starts_with('[')) {
    const std::optional<IpAddress> address = IpAddress::from_text(checked);
    return address && address == IpAddress::from_text(parsed);
  }
  in_addr number{};
  const std::optional<IpAddress> address = IpAddress::from_text(parsed);
  return address && !address->v6 && inet_aton(std::string(checked).c_str(), &number) == 1 &&
         std::memcmp(&number, address->bytes.data(), 4) == 0;
}

// Reads one part of a parsed address; nullopt when the address lacks it.
std::optional<std::string> get_part(CURLU* handle, CURLUPart part, unsigned flags = 0) {
  char* value = nullptr;
  if (curl_url_get(handle, part, &value, flags) != CURLUE_OK) return std::nullopt;
  std::string out(value);
  curl_free(value);
  return out;
}

}  // namespace

std::expected<Url, std::string> Url::parse(std::string_view input) {
  const std::string text = clean(input);
  const size_t scheme_end = scheme_length(text);
  if (scheme_end == 0) return std::unexpected("relative URL without a base");
  Url url;
  url.scheme_ = common::ascii_lowercase(std::string_view(text).substr(0, scheme_end));
  if (url.scheme_ != "http" && url.scheme_ != "https") {
    return std::unexpected("URL scheme is not allowed");
  }

  // Any run of slashes may stand between the scheme and the authority.
  std::string_view rest = std::string_view(text).substr(scheme_end + 1);
  while (!rest.empty() && is_slash(rest.front())) rest.remove_prefix(1);
  const size_t authority_end = std::min(rest.find_first_of("/\\?#"), rest.size());
  std::string_view authority = rest.substr(0, authority_end);
  const Tail tail = split_tail(rest.substr(authority_end));

  std::string_view host_and_port = authority;
  if (size_t at = authority.rfind('@'); at != std::string_view::npos) {
    // Kept percent-encoded, as written, so the text reads back the same;
    // decoded only when the credentials are used.
    std::string_view user_info = authority.substr(0, at);
    host_and_port = authority.substr(at + 1);
    size_t colon = user_info.find(':');
    url.user_ = percent_encode(user_info.substr(0, colon), Part::kUserInfo);
    if (colon != std::string_view::npos) {
      url.password_ = percent_encode(user_info.substr(colon + 1), Part::kUserInfo);
    }
  }
  // The port follows the last colon outside an IPv6 literal's brackets.
  size_t port_colon = host_and_port.rfind(':');
  if (port_colon != std::string_view::npos &&
      host_and_port.find(']', port_colon) != std::string_view::npos) {
    port_colon = std::string_view::npos;
  }
  const std::string_view host_text = host_and_port.substr(0, port_colon);
  if (host_text.empty()) return std::unexpected("empty host");
  std::expected<std::string, std::string> host = checked_host(host_text);
  if (!host) return std::unexpected(std::move(host.error()));
  std::string checked_host_and_port = *host;
  if (port_colon != std::string_view::npos) {
    const std::string_view port = host_and_port.substr(port_colon + 1);
    if (!std::ranges::all_of(port, common::is_ascii_digit))
      return std::unexpected("invalid port number");
    checked_host_and_port += ":" + std::string(port);
  }

  // curl checks the host and port and resolves dot segments in the path.
  const std::string assembled = url.scheme_ + "://" + checked_host_and_port + encoded_tail(tail);
  CurlUrlHandle handle(curl_url(), &curl_url_cleanup);
  if (!handle) return std::unexpected("out of memory");
  if (CURLUcode code = curl_url_set(handle.get(), CURLUPART_URL, assembled.c_str(), 0)) {
    return std::unexpected(std::string(curl_url_error(code)));
  }
  url.host_ = common::ascii_lowercase(get_part(handle.get(), CURLUPART_HOST).value_or(""));
  if (url.host_.empty()) return std::unexpected("empty host");
  // One host, checked once: the host curl takes from the address is the one
  // checked above, never a piece of what followed it.
  if (!names_checked_host(*host, url.host_)) return std::unexpected("invalid host");
  const int default_port = url.scheme_ == "https" ? 443 : 80;
  url.port_ = default_port;
  if (std::optional<std::string> port = get_part(handle.get(), CURLUPART_PORT)) {
    url.port_ = std::stoi(*port);  // curl accepted it: digits only, at most 65535
  }
  url.explicit_port_ = url.port_ != default_port;
  url.path_and_query_ = get_part(handle.get(), CURLUPART_PATH).value_or("/");
  if (tail.query) url.path_and_query_ += "?" + get_part(handle.get(), CURLUPART_QUERY).value_or("");
  if (tail.fragment) url.fragment_ = get_part(handle.get(), CURLUPART_FRAGMENT).value_or("");
  return url;
}

std::expected<Url, std::string> Url::join(std::string_view input) const {
  const std::string reference = clean(input);
  if (scheme_length(reference) > 0) return parse(reference);
  if (reference.size() >= 2 && is_slash(reference[0]) && is_slash(reference[1])) {
    return parse(scheme_ + ":" + reference);
  }

  // A relative reference, merged with this address as RFC 3986 does; parse()
  // then resolves the dot segments.
  const size_t query_start = path_and_query_.find('?');
  const std::string base_path = path_and_query_.substr(0, query_start);
  Tail tail = split_tail(reference);
  if (tail.path.empty()) {
    tail.path = base_path;
    if (!tail.query && query_start != std::string::npos) {
      tail.query = path_and_query_.substr(query_start + 1);
    }
  } else if (tail.path.front() != '/') {
    tail.path = base_path.substr(0, base_path.rfind('/') + 1) + tail.path;
  }
  std::string authority = user_info_text(user_, password_) + host_;
  if (explicit_port_) authority += ":" + std::to_string(port_);
  return parse(scheme_ + "://" + authority + encoded_tail(tail));
}

std::string Url::text() const {
  std::string out = scheme_ + "://" + user_info_text(user_, password_) + host_;
  if (explicit_port_) out += ":" + std::to_string(port_);
  out += path_and_query_;
  if (fragment_) out += "#" + *fragment_;
  return out;
}

std::string Url::user() const {
  return common::percent_decode(user_);
}

std::optional<std::string> Url::password() const {
  if (!password_) return std::nullopt;
  return common::percent_decode(*password_);
}

std::string Url::redact_user_info(std::string_view input) {
  std::string text = clean(input);
  // What looks like a scheme counts only with slashes after it: in
  // "user:secret@host" it is the user name.
  size_t start = scheme_length(text);
  if (start > 0) ++start;  // past the colon
  const size_t slashes_start = start;
  while (start < text.size() && is_slash(text[start])) ++start;
  if (start == slashes_start) start = 0;
  const size_t end = std::min(text.find_first_of("/\\?#", start), text.size());
  const size_t at = std::string_view(text).substr(start, end - start).rfind('@');
  if (at != std::string_view::npos) text.erase(start, at + 1);
  return text;
}

std::string Url::without_user_info() const {
  std::string out = scheme_ + "://" + host_;
  if (explicit_port_) out += ":" + std::to_string(port_);
  return out + path_and_query_;
}

}  // namespace tavrin::net
