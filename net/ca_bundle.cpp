#include "net/ca_bundle.h"

namespace tavrin::net {

const std::string& builtin_ca_pem() {
  // Leaked on purpose: the network thread may still use it while the process exits.
  static const std::string* const pem = [] {
    auto* text = new std::string;
    for (std::string_view certificate : builtin_root_certificates()) *text += certificate;
    return text;
  }();
  return *pem;
}

}  // namespace tavrin::net
