#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

struct sockaddr;

namespace tavrin::net {

// An IPv4 or IPv6 address, as a connection uses it.
struct IpAddress {
  bool v6 = false;
  // IPv4: the first four bytes, in network order; IPv6: all sixteen.
  std::array<std::uint8_t, 16> bytes{};

  bool operator==(const IpAddress&) const = default;

  // "192.0.2.1", "2001:db8::1".
  std::string text() const;

  // An address in its textual form: dotted IPv4 or IPv6 (in brackets or
  // not); nullopt for anything else, host names included.
  static std::optional<IpAddress> from_text(std::string_view text);
  // The address of an AF_INET or AF_INET6 socket address; nullopt for others.
  static std::optional<IpAddress> from_sockaddr(const sockaddr* address);
};

// Where an address leads, as far as fetching from it goes.
enum class AddressClass {
  kPublic,
  // Loopback, private (RFC 1918, IPv6 unique-local) and unspecified (0.0.0.0/8,
  // ::): machines of the user's own network, fetched when the user named them.
  kPrivate,
  // 169.254.0.0/16 and fe80::/10: never fetched (cloud metadata services live
  // there, and no feed does).
  kLinkLocal,
};

// The class of `address`; an IPv4-mapped IPv6 address (::ffff:a.b.c.d) is
// classed as its IPv4 address.
AddressClass classify_address(const IpAddress& address);

// The classification a client applies. The app always uses classify_address;
// tests on loopback swap it to call some loopback addresses public.
using AddressClassifier = std::function<AddressClass(const IpAddress&)>;

// The class of a host as written in an address (net::Url::host()): an IP
// literal, or "localhost" and names below it (which curl itself sends to
// loopback), classed by `classify`; nullopt for other names, whose address
// only the name service knows.
std::optional<AddressClass> host_address_class(std::string_view host,
                                               const AddressClassifier& classify);

}  // namespace tavrin::net
