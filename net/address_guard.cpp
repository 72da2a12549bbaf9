#include "net/address_guard.h"

namespace tavrin::net {

std::optional<std::string> AddressGuard::check_host(std::string_view host, bool via_proxy) {
  // Until the hop's address is known it counts as public: that is the class
  // that restricts the hops after it.
  hop_class_ = AddressClass::kPublic;
  const std::optional<AddressClass> written = host_address_class(host, classify_);
  if (!written) return std::nullopt;
  if (via_proxy) hop_class_ = *written;
  return refusal(*written, host);
}

std::optional<std::string> AddressGuard::check_address(const IpAddress& address, bool connected) {
  const AddressClass target = classify_(address);
  std::optional<std::string> refused = refusal(target, address.text());
  if (!refused && connected) hop_class_ = target;
  return refused;
}

void AddressGuard::redirect_followed() {
  chain_public_ = chain_public_ || hop_class_ == AddressClass::kPublic;
}

std::optional<std::string> AddressGuard::refusal(AddressClass target,
                                                 std::string_view shown) const {
  if (target == AddressClass::kLinkLocal) {
    return "the link-local address " + std::string(shown) + " is never fetched";
  }
  if (target == AddressClass::kPrivate && chain_public_) {
    return "a redirect from a public address into a private network (" + std::string(shown) +
           ") is not followed";
  }
  return std::nullopt;
}

}  // namespace tavrin::net
