#include "net/http_client.h"

#include <curl/curl.h>

#include <algorithm>

#include "common/ascii.h"
#include "net/http_transfer.h"
#include "net/network_loop.h"
#include "net/runtime.h"
#include "net/trust_store.h"
#include "net/url.h"

namespace tavrin::net {
namespace {

bool is_field_value(std::string_view text) {
  return std::ranges::none_of(text, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

class CurlHttpClient final : public HttpClient {
 public:
  explicit CurlHttpClient(std::shared_ptr<const ClientContext> context)
      : context_(std::move(context)) {}

  void get(HttpRequest request, std::function<void(HttpResult)> done) override {
    std::expected<Url, std::string> url = Url::parse(request.url);
    if (!url) {
      runtime().spawn([done = std::move(done), text = Url::redact_user_info(request.url),
                       cause = std::move(url.error())] {
        done(std::unexpected(HttpError{HttpError::Phase::kRequest, false,
                                       "error building request for url (" + text + "): " + cause}));
      });
      return;
    }
    std::optional<HttpTransfer::Clock::duration> time_limit;
    if (request.deadline.count() > 0) time_limit = request.deadline;
    NetworkLoop::instance()->post([context = context_, url = std::move(*url), time_limit,
                                   limit = request.body_limit, done = std::move(done)]() mutable {
      HttpTransfer::launch(std::move(context), std::move(url), time_limit, limit, std::move(done));
    });
  }

 private:
  const std::shared_ptr<const ClientContext> context_;
};

}  // namespace

std::expected<std::shared_ptr<HttpClient>, std::string> HttpClient::create(
    HttpClientOptions options) {
  for (const auto& [name, value] : options.headers) {
    if (!common::is_token(name) || !is_field_value(value)) {
      return std::unexpected("invalid request header \"" + name + "\"");
    }
  }
  if (!NetworkLoop::instance()) return std::unexpected("the network library failed to start");
  auto trust = options.ca_pem ? TrustStore::from_pem(*options.ca_pem) : TrustStore::builtin();
  if (!trust) return std::unexpected(trust.error());
  CURLSH* share = curl_share_init();
  if (!share) return std::unexpected("out of memory creating a connection pool");
  // The client's own caches; all share users run on the loop thread, so no
  // lock functions are needed.
  for (curl_lock_data data :
       {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (CURLSHcode code = curl_share_setopt(share, CURLSHOPT_SHARE, data)) {
      curl_share_cleanup(share);
      return std::unexpected(std::string("cannot set up a connection pool: ") +
                             curl_share_strerror(code));
    }
  }
  return std::make_shared<CurlHttpClient>(
      std::make_shared<const ClientContext>(std::move(options), *std::move(trust), share));
}

}  // namespace tavrin::net
