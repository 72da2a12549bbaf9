#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::net {

// An absolute http or https address, read the way browsers read one (the URL
// Standard's rules for these schemes): surrounding blanks and control
// characters trimmed, tabs and line breaks dropped, backslashes taken as
// slashes, characters that may not stand in a part percent-encoded (a space
// becomes %20; "|" and "=" stay), dot segments resolved, the host lower-cased
// and an international host name converted to its ASCII form. An immutable
// value; safe to copy between threads.
class Url {
 public:
  // Fails with the cause, e.g. "relative URL without a base" or
  // "URL scheme is not allowed" (anything but http and https).
  static std::expected<Url, std::string> parse(std::string_view text);

  // Resolves `reference` (a Location header value, absolute or relative)
  // against this address. A relative reference keeps this address's user
  // information, as browsers do.
  std::expected<Url, std::string> join(std::string_view reference) const;

  const std::string& scheme() const { return scheme_; }  // "http" or "https"
  const std::string& host() const { return host_; }      // IPv6 in brackets
  int port() const { return port_; }                     // the scheme's default when absent

  // The user name and password, percent-decoded. The password is absent when
  // the address has no ":" after the user name.
  bool has_user_info() const { return !user_.empty() || password_.has_value(); }
  std::string user() const;
  std::optional<std::string> password() const;

  // The whole address, user information and fragment included.
  std::string text() const;

  // The address without user information and fragment: what is requested,
  // sent as a Referer and shown in error descriptions.
  std::string without_user_info() const;

  // `text` as it may be shown when it does not parse: whatever stands before
  // an "@" in what would be its authority is removed, so no credentials leak
  // into error descriptions.
  static std::string redact_user_info(std::string_view text);

 private:
  Url() = default;

  std::string scheme_;
  // Percent-encoded as in the address text; parsing text() again gives the
  // same credentials.
  std::string user_;
  std::optional<std::string> password_;
  std::string host_;
  int port_ = 0;
  bool explicit_port_ = false;  // port_ differs from the scheme's default
  std::string path_and_query_;  // starts with "/"
  std::optional<std::string> fragment_;
};

}  // namespace tavrin::net
