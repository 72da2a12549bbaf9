/*
 * Tests address parsing and classification: the range boundaries of each class in IPv4, IPv6 and
 * mapped forms, conversion from socket addresses and back to text, and texts that are rejected. It
 * also tests host_address_class on literals, trailing dots, localhost names and ordinary names,
 * including a classifier that overrides the result.
 */
#include "net/address_class.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

namespace tavrin::net {
namespace {

// Shorthands keep the case tables readable.
constexpr AddressClass kPublic = AddressClass::kPublic;
constexpr AddressClass kPrivate = AddressClass::kPrivate;
constexpr AddressClass kLinkLocal = AddressClass::kLinkLocal;

TEST(AddressClass, ClassesLoopbackPrivateUnspecifiedAndLinkLocalRanges) {
  // Boundaries sit on both sides of each range: 172.15 and 172.32 around 172.16/12, and fec0 just
  // past fe80::/10.
  const std::pair<const char*, AddressClass> cases[] = {
      {"8.8.8.8", kPublic},
      {"127.0.0.1", kPrivate},
      {"127.255.255.254", kPrivate},
      {"10.1.2.3", kPrivate},
      {"172.16.0.1", kPrivate},
      {"172.31.255.255", kPrivate},
      {"172.15.255.255", kPublic},
      {"172.32.0.0", kPublic},
      {"192.168.0.1", kPrivate},
      {"192.169.0.1", kPublic},
      {"0.0.0.0", kPrivate},
      {"0.1.2.3", kPrivate},
      {"169.254.169.254", kLinkLocal},
      {"169.253.0.1", kPublic},
      {"2001:db8::1", kPublic},
      {"::1", kPrivate},
      {"::", kPrivate},
      {"fc00::1", kPrivate},
      {"fdff:ffff::1", kPrivate},
      {"fe80::1", kLinkLocal},
      {"febf::1", kLinkLocal},
      {"fec0::1", kPublic},
      // IPv4-mapped forms are their IPv4 address.
      {"::ffff:127.0.0.1", kPrivate},
      {"::ffff:7f00:1", kPrivate},
      {"::FFFF:192.168.1.1", kPrivate},
      {"::ffff:169.254.1.1", kLinkLocal},
      {"::ffff:8.8.8.8", kPublic},
  };
  // Each text must parse before it is classed, so a parse failure is reported apart from a wrong
  // class.
  for (const auto& [text, expected] : cases) {
    const std::optional<IpAddress> address = IpAddress::from_text(text);
    ASSERT_TRUE(address.has_value()) << text;
    EXPECT_EQ(classify_address(*address), expected) << text;
  }
}

TEST(AddressClass, ReadsSocketAddressesAndText) {
  sockaddr_in6 v6{};
  v6.sin6_family = AF_INET6;
  // A mapped address read through sockaddr_in6 must equal its bracketed text form, and text()
  // keeps the mapped notation.
  inet_pton(AF_INET6, "::ffff:10.0.0.1", &v6.sin6_addr);
  const auto mapped = IpAddress::from_sockaddr(reinterpret_cast<const sockaddr*>(&v6));
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped, IpAddress::from_text("[::ffff:10.0.0.1]"));
  EXPECT_EQ(mapped->text(), "::ffff:10.0.0.1");

  sockaddr_in v4{};
  v4.sin_family = AF_INET;
  // htonl puts the address in network order, the order IpAddress stores, so the text reads
  // 127.0.0.1.
  v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const auto loopback = IpAddress::from_sockaddr(reinterpret_cast<const sockaddr*>(&v4));
  ASSERT_TRUE(loopback.has_value());
  EXPECT_EQ(loopback->text(), "127.0.0.1");

  // Rejected texts are a name, a short dotted form, a hex form, an unbalanced bracket that is not
  // stripped, and a bad hex digit.
  for (const char* not_an_address : {"", "localhost", "1.2.3", "0x7f.1", "[::1", "::g"}) {
    EXPECT_FALSE(IpAddress::from_text(not_an_address).has_value()) << not_an_address;
  }
}

TEST(AddressClass, HostsAreClassedWhenWrittenAsAddressesOrLocalhostNames) {
  // "LocalHost." tests lowercasing and the final dot together; "localhost.example" is not under
  // localhost.
  const std::pair<const char*, std::optional<AddressClass>> cases[] = {
      {"127.0.0.1", kPrivate},
      {"127.0.0.1.", kPrivate},
      {"[::1]", kPrivate},
      {"[fe80::1]", kLinkLocal},
      {"localhost", kPrivate},
      {"LocalHost.", kPrivate},
      {"feeds.localhost", kPrivate},
      {"93.184.216.34", kPublic},
      {"localhost.example", std::nullopt},
      {"example.org", std::nullopt},
  };
  for (const auto& [host, expected] : cases) {
    // classify_address converts to AddressClassifier, so the app's default classifier is the one
    // under test.
    EXPECT_EQ(host_address_class(host, classify_address), expected) << host;
  }
  // The classifier decides, also for localhost names.
  const AddressClassifier all_public = [](const IpAddress&) { return kPublic; };
  EXPECT_EQ(host_address_class("localhost", all_public), kPublic);
}

}  // namespace
}  // namespace tavrin::net
