#include "net/ca_bundle.h"

#include <gtest/gtest.h>

namespace tavrin::net {
namespace {

// The roots are generated at build time; an empty or mangled bundle would
// make every https fetch fail, so check what the build produced.
TEST(CaBundle, HoldsTheMozillaRootsAsPem) {
  ASSERT_GT(builtin_root_certificates().size(), 100u);
  for (std::string_view pem : builtin_root_certificates()) {
    EXPECT_TRUE(pem.starts_with("-----BEGIN CERTIFICATE-----\n"));
    EXPECT_TRUE(pem.ends_with("-----END CERTIFICATE-----\n"));
  }
  EXPECT_NE(builtin_ca_pem().find("-----END CERTIFICATE-----\n-----BEGIN CERTIFICATE-----"),
            std::string::npos);
}

}  // namespace
}  // namespace tavrin::net
