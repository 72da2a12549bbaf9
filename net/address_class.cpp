/*
 * Parses IP addresses from text or socket addresses into IpAddress, and classes them as public,
 * private or link-local by their raw bytes. An IPv4-mapped IPv6 address is handed to the IPv4
 * rules. host_address_class runs a caller-supplied classifier on IP literals and on localhost
 * names, and leaves other names unclassed.
 */
#include "net/address_class.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>

#include "common/ascii.h"

namespace tavrin::net {
namespace {

AddressClass classify_v4(const std::uint8_t* a) {
  if (a[0] == 169 && a[1] == 254) return AddressClass::kLinkLocal;
  // The ranges are 0/8, 10/8, 127/8, 192.168/16 and 172.16/12; masking keeps the second byte's
  // high nibble, so 31 & 0xF0 is 16 while 32 & 0xF0 is 32.
  const bool is_private = a[0] == 0 || a[0] == 10 || a[0] == 127 ||
                          (a[0] == 172 && (a[1] & 0xF0) == 16) || (a[0] == 192 && a[1] == 168);
  return is_private ? AddressClass::kPrivate : AddressClass::kPublic;
}

}  // namespace

std::string IpAddress::text() const {
  char out[INET6_ADDRSTRLEN] = {};
  // The family follows v6, and the zeroed buffer fits the longest IPv6 text plus its terminator.
  inet_ntop(v6 ? AF_INET6 : AF_INET, bytes.data(), out, sizeof out);
  return out;
}

std::optional<IpAddress> IpAddress::from_text(std::string_view text) {
  // Brackets are stripped only as a pair, as a URL host writes IPv6.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') {
    text = text.substr(1, text.size() - 2);
  }
  // No valid address text is this long, and the check also bounds the copy.
  if (text.size() >= INET6_ADDRSTRLEN) return std::nullopt;
  // inet_pton needs a NUL-terminated string.
  const std::string terminated(text);
  IpAddress address;
  // IPv4 is tried first; inet_pton's AF_INET form takes only four dotted decimals, so "1.2.3" and
  // "0x7f.1" fail.
  if (inet_pton(AF_INET, terminated.c_str(), address.bytes.data()) == 1) return address;
  address.v6 = true;
  if (inet_pton(AF_INET6, terminated.c_str(), address.bytes.data()) == 1) return address;
  return std::nullopt;
}

std::optional<IpAddress> IpAddress::from_sockaddr(const sockaddr* address) {
  IpAddress out;
  if (address->sa_family == AF_INET) {
    sockaddr_in v4;
    // Copying into a local struct reads the fields without reinterpreting the caller's pointer;
    // the caller's buffer must be at least that long.
    std::memcpy(&v4, address, sizeof v4);
    std::memcpy(out.bytes.data(), &v4.sin_addr, 4);
    return out;
  }
  if (address->sa_family == AF_INET6) {
    sockaddr_in6 v6;
    std::memcpy(&v6, address, sizeof v6);
    out.v6 = true;
    std::memcpy(out.bytes.data(), &v6.sin6_addr, 16);
    return out;
  }
  return std::nullopt;
}

AddressClass classify_address(const IpAddress& address) {
  const std::uint8_t* a = address.bytes.data();
  if (!address.v6) return classify_v4(a);
  // ::ffff:0:0/96 is ten zero bytes, then 0xFF 0xFF, then the IPv4 address.
  const bool mapped_v4 = std::all_of(a, a + 10, [](std::uint8_t b) { return b == 0; }) &&
                         a[10] == 0xFF && a[11] == 0xFF;
  if (mapped_v4) return classify_v4(a + 12);
  // fe80::/10 has first byte FE and second byte 0x80 to 0xBF; fec0 has 0xC0 & 0xC0 = 0xC0 and is
  // public.
  if (a[0] == 0xFE && (a[1] & 0xC0) == 0x80) return AddressClass::kLinkLocal;
  const bool unspecified_or_loopback =
      std::all_of(a, a + 15, [](std::uint8_t b) { return b == 0; }) && a[15] <= 1;
  // fc00::/7 covers first bytes FC and FD.
  const bool unique_local = (a[0] & 0xFE) == 0xFC;
  return unspecified_or_loopback || unique_local ? AddressClass::kPrivate : AddressClass::kPublic;
}

std::optional<AddressClass> host_address_class(std::string_view host,
                                               const AddressClassifier& classify) {
  // A final dot only roots the name: "127.0.0.1." is still loopback.
  if (host.ends_with('.')) host.remove_suffix(1);
  // Literals are tried first, after the dot is removed, so "127.0.0.1." is read as an address.
  if (std::optional<IpAddress> literal = IpAddress::from_text(host)) return classify(*literal);
  const std::string name = common::ascii_lowercase(host);
  // The match ignores case; "localhost.example" is not below localhost and is left unclassed.
  if (name == "localhost" || name.ends_with(".localhost")) {
    return classify(*IpAddress::from_text("127.0.0.1"));
  }
  return std::nullopt;
}

}  // namespace tavrin::net
