#include "net/trust_store.h"

#include <openssl/pem.h>
#include <openssl/ssl.h>

#include "net/ca_bundle.h"

namespace tavrin::net {
namespace {

// The X509_STORE can be handed to curl's SSL_CTX only when curl itself runs
// on OpenSSL (as Debian's libcurl4 does).
bool curl_uses_openssl() {
  static const bool openssl = [] {
    const char* version = curl_version_info(CURLVERSION_NOW)->ssl_version;
    return version && std::string_view(version).starts_with("OpenSSL/");
  }();
  return openssl;
}

// Replaces the (empty) store of a new connection's SSL_CTX with the shared one.
CURLcode use_store(CURL*, void* ssl_ctx, void* store) {
  SSL_CTX_set1_cert_store(static_cast<SSL_CTX*>(ssl_ctx), static_cast<X509_STORE*>(store));
  return CURLE_OK;
}

// Parses every certificate of `pem` into a new store; null when there is none.
X509_STORE* parse_store(std::string_view pem) {
  std::unique_ptr<BIO, decltype(&BIO_free)> input(
      BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())), &BIO_free);
  if (!input) return nullptr;
  std::unique_ptr<STACK_OF(X509_INFO), void (*)(STACK_OF(X509_INFO)*)> infos(
      PEM_X509_INFO_read_bio(input.get(), nullptr, nullptr, nullptr),
      [](STACK_OF(X509_INFO) * list) { sk_X509_INFO_pop_free(list, X509_INFO_free); });
  if (!infos) return nullptr;
  X509_STORE* store = X509_STORE_new();
  int added = 0;
  for (int i = 0; store && i < sk_X509_INFO_num(infos.get()); ++i) {
    X509* certificate = sk_X509_INFO_value(infos.get(), i)->x509;
    if (certificate && X509_STORE_add_cert(store, certificate) == 1) ++added;
  }
  if (added == 0) {
    X509_STORE_free(store);
    return nullptr;
  }
  return store;
}

}  // namespace

std::expected<std::shared_ptr<const TrustStore>, std::string> TrustStore::from_pem(
    std::string_view pem) {
  X509_STORE* store = nullptr;
  if (curl_uses_openssl()) {
    store = parse_store(pem);
    if (!store) return std::unexpected("no certificate in the given root certificates");
  }
  return std::shared_ptr<const TrustStore>(new TrustStore(std::string(pem), store));
}

std::expected<std::shared_ptr<const TrustStore>, std::string> TrustStore::builtin() {
  // Leaked on purpose: the network thread may still use it while the process exits.
  static const auto* const roots = new auto(from_pem(builtin_ca_pem()));
  return *roots;
}

TrustStore::~TrustStore() {
  X509_STORE_free(store_);
}

void TrustStore::apply(CURL* easy) const {
  char* const none = nullptr;
  curl_easy_setopt(easy, CURLOPT_CAINFO, none);
  curl_easy_setopt(easy, CURLOPT_CAPATH, none);
  curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO, none);
  curl_easy_setopt(easy, CURLOPT_PROXY_CAPATH, none);
  if (store_) {
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, &use_store);
    curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, store_);
    // curl would otherwise keep the first connection's store for the whole
    // process and put it in place of the one set here.
    curl_easy_setopt(easy, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    return;
  }
  curl_blob blob{const_cast<char*>(pem_.data()), pem_.size(), CURL_BLOB_NOCOPY};
  curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob);
  curl_easy_setopt(easy, CURLOPT_PROXY_CAINFO_BLOB, &blob);
}

}  // namespace tavrin::net
