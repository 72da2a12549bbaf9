#pragma once

#include <string_view>

namespace tavrin::host {

// The private origin the page is served from. Nothing else is ever shown in
// the window, and only pages on it may call the host.
inline constexpr std::string_view kAppScheme = "tavrin";
inline constexpr std::string_view kAppOrigin = "tavrin://app";
inline constexpr std::string_view kAppStartUri = "tavrin://app/";

// True when `uri` is on the app origin: the origin followed by nothing or by
// a path, query or fragment (so no other host, port or user information).
constexpr bool is_app_origin_uri(std::string_view uri) {
  if (!uri.starts_with(kAppOrigin)) return false;
  const std::string_view rest = uri.substr(kAppOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

}  // namespace tavrin::host
