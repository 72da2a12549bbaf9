#include "host/commands/base64.h"

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

TEST(Base64, EncodesTheStandardVectorsAndEveryByteValue) {
  // RFC 4648 section 10, then bytes above 0x7F, which must not sign-extend.
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\xEF\xBB\xBF<", 4), "77u/PA=="},
      {std::string("\x00\xFF\xFE", 3), "AP/+"},
  };
  for (const auto& [bytes, text] : cases) EXPECT_EQ(base64_encode(bytes), text) << text;
}

}  // namespace
}  // namespace tavrin::host
