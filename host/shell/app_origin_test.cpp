/*
 * Tests is_app_origin_uri on the bare origin, the origin followed by a path, query or fragment,
 * and look-alikes that extend the host, add a port or user information, use another scheme or
 * host, or embed the origin inside another URI.
 */
#include "host/shell/app_origin.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

TEST(IsAppOriginUri, AcceptsOnlyTheAppOrigin) {
  const struct {
    std::string_view uri;
    bool accepted;
  } cases[] = {
      {"tavrin://app/", true},
      {"tavrin://app", true},
      {"tavrin://app/assets/index-60601126.js", true},
      {"tavrin://app?x=1", true},
      {"tavrin://app#top", true},
      {"tavrin://app.example.com/", false},
      {"tavrin://app:8080/", false},
      {"tavrin://app@example.com/", false},
      {"tavrin://other/", false},
      {"https://app/", false},
      {"http://tavrin://app/", false},
      {"about:blank", false},
      {"data:text/html,tavrin://app/", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(is_app_origin_uri(c.uri), c.accepted) << c.uri;
}

}  // namespace
}  // namespace tavrin::host
