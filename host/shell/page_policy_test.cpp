/*
 * Checks that the page policy takes styles only from the app and from the hash of the dragging
 * style. It also checks that the policy holds no "unsafe" keyword and keeps scripts to the app and
 * server connections shut.
 */
#include "host/shell/page_policy.h"

#include <openssl/evp.h>

#include <string>

#include <gtest/gtest.h>

namespace tavrin::host {
namespace {

// The policy's hash source for `text`: SHA-256, base64.
std::string hash_source(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
  // Base64 writes 4 characters for every 3 bytes. The buffer leaves room for padding and the
  // closing NUL; a 32-byte SHA-256 digest takes 44 characters.
  unsigned char encoded[4 * EVP_MAX_MD_SIZE / 3 + 4];
  const int written = EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
  return "'sha256-" + std::string(reinterpret_cast<char*>(encoded), written) + "'";
}

TEST(PagePolicy, StylesComeFromTheAppAndTheDraggingStyleAlone) {
  const std::string policy(kContentSecurityPolicy);
  // The trailing ";" means no other style source may follow the hash.
  EXPECT_NE(policy.find("style-src 'self' " + hash_source(kDraggingSelectionStyle) + ";"),
            std::string::npos)
      << policy;
  EXPECT_EQ(policy.find("unsafe"), std::string::npos);
  EXPECT_NE(policy.find("script-src 'self';"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'none';"), std::string::npos);
}

}  // namespace
}  // namespace tavrin::host
