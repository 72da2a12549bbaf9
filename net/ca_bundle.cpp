#include "net/ca_bundle.h"

namespace tavrin::net {

const std::string& builtin_ca_pem() {
  static const std::string pem = [] {
    std::string text;
    for (std::string_view certificate : builtin_root_certificates()) text += certificate;
    return text;
  }();
  return pem;
}

}  // namespace tavrin::net
