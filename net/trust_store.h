#pragma once

#include <curl/curl.h>
#include <openssl/x509.h>

#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace tavrin::net {

// The roots servers are verified against, parsed once and shared by every TLS
// connection that trusts them. Left to itself, curl would parse the whole PEM
// text again for each new connection (about 25 ms for the built-in set, on the
// network thread), which stalls every transfer when many feeds refresh at
// once. Immutable; safe to share between threads.
class TrustStore {
 public:
  // Parses `pem`; fails when it holds no certificate.
  static std::expected<std::shared_ptr<const TrustStore>, std::string> from_pem(
      std::string_view pem);

  // The roots compiled into the binary (net/ca_bundle.h), parsed on first use.
  static std::expected<std::shared_ptr<const TrustStore>, std::string> builtin();

  ~TrustStore();
  TrustStore(const TrustStore&) = delete;
  TrustStore& operator=(const TrustStore&) = delete;

  // Makes `easy` verify servers (and https proxies) against these roots and
  // nothing else: no certificate file or folder of the machine is consulted.
  // `easy` must not outlive this store.
  void apply(CURL* easy) const;

 private:
  TrustStore(std::string pem, X509_STORE* store) : pem_(std::move(pem)), store_(store) {}

  std::string pem_;
  // Null when curl's TLS library is not OpenSSL; curl then gets the PEM text.
  X509_STORE* store_;
};

}  // namespace tavrin::net
