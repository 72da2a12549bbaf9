#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "net/address_class.h"

namespace tavrin::net {

// Where one request's redirect chain may connect. The address the user gave
// may lead anywhere but to a link-local address (an intranet feed is a real
// feed); once a hop has been answered from a public address, no later hop may
// lead into the user's own network, so an outside server cannot turn the app
// against the machines behind it. Link-local addresses are never reached.
//
// The transfer asks before every connection it opens or reuses, with the
// address it connects to. Through a proxy that address is the proxy's, so
// there only the host as written counts (an IP literal or a localhost name);
// the proxy decides about the rest. Not thread-safe: one transfer owns it.
class AddressGuard {
 public:
  explicit AddressGuard(AddressClassifier classify) : classify_(std::move(classify)) {}

  // Before a hop starts: its host as written. Returns why it may not be
  // reached, or nullopt. Through a proxy the host also sets the hop's class:
  // a name counts as public.
  std::optional<std::string> check_host(std::string_view host, bool via_proxy);

  // A direct connection to `address`, about to be opened (`connected` false)
  // or opened or reused for the hop's request (`connected` true, which makes
  // it the hop's address). Returns why it may not be used, or nullopt.
  std::optional<std::string> check_address(const IpAddress& address, bool connected);

  // The hop answered with a redirect that is followed: from now on the chain
  // has been public if this hop was.
  void redirect_followed();

  // Whether the hop that answered last was served from a public address.
  bool answered_from_public() const { return hop_class_ == AddressClass::kPublic; }

 private:
  std::optional<std::string> refusal(AddressClass target, std::string_view shown) const;

  const AddressClassifier classify_;
  AddressClass hop_class_ = AddressClass::kPublic;  // of the current hop, once known
  bool chain_public_ = false;  // an earlier hop redirected from a public address
};

}  // namespace tavrin::net
