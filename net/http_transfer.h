#pragma once

#include <curl/curl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/address_guard.h"
#include "net/body_limit.h"
#include "net/http_client.h"
#include "net/network_loop.h"
#include "net/proxy_choice.h"
#include "net/response_head.h"
#include "net/trust_store.h"
#include "net/url.h"

namespace tavrin::net {

// What one HttpClient's transfers share: its options, its trusted roots and
// its own caches of connections, host names and TLS sessions (a curl share
// handle). The share is touched on the loop thread only, so it needs no locks;
// the last owner to let go hands it to the loop, which closes the cached
// connections.
class ClientContext {
 public:
  ClientContext(HttpClientOptions options, std::shared_ptr<const TrustStore> trust, CURLSH* share);
  ~ClientContext();
  ClientContext(const ClientContext&) = delete;
  ClientContext& operator=(const ClientContext&) = delete;

  const HttpClientOptions& options() const { return options_; }
  const TrustStore& trust() const { return *trust_; }
  CURLSH* share() const { return share_; }
  // options().resolve as curl takes it; null when empty.
  curl_slist* resolve() const { return resolve_; }

 private:
  const HttpClientOptions options_;
  const std::shared_ptr<const TrustStore> trust_;
  CURLSH* const share_;
  curl_slist* resolve_ = nullptr;
};

// One GET, from its first request through any redirects to its answer. Lives
// on the loop thread; `done` is posted to net::runtime() exactly once.
class HttpTransfer final : public Transfer {
 public:
  using Done = std::function<void(HttpResult)>;
  using Clock = std::chrono::steady_clock;

  // Loop thread: starts the transfer on the loop, or answers at once through
  // `done` when it cannot start. `time_limit` (none: no limit) counts from
  // the moment the transfer gets its first slot at its host, so time spent
  // waiting behind other transfers to that host is not counted against it.
  static void launch(std::shared_ptr<const ClientContext> client, Url url,
                     std::optional<Clock::duration> time_limit, BodyLimit body_limit, Done done);

  ~HttpTransfer() override;

  CURL* easy() const override { return easy_; }
  void finished(std::unique_ptr<Transfer> self, CURLcode result) override;

 private:
  // Takes a slot at the current hop's host (kept when a redirect stays on
  // the host, waited for in line otherwise), then picks the hop's proxy.
  static void begin_hop(std::unique_ptr<HttpTransfer> transfer);
  // Picks the proxy of the current hop (the environment's, through curl, or
  // the desktop's, asked without blocking the loop), then starts the hop.
  static void pick_proxy(std::unique_ptr<HttpTransfer> transfer);
  static void start_hop(std::unique_ptr<HttpTransfer> transfer);

  HttpTransfer(std::shared_ptr<const ClientContext> client, CURL* easy, Url url,
               std::optional<Clock::duration> time_limit, BodyLimit body_limit, Done done);

  static size_t header_callback(char* data, size_t size, size_t count, void* self);
  static size_t body_callback(char* data, size_t size, size_t count, void* self);
  static curl_socket_t open_socket(void* self, curlsocktype purpose, curl_sockaddr* address);
  static int before_request(void* self, char* primary_ip, char* local_ip, int primary_port,
                            int local_port);
  size_t on_body(std::string_view data);
  bool on_head_complete();
  void apply_client_settings();
  std::optional<HttpError> prepare_hop();
  void follow_redirect();
  HttpError transfer_error(CURLcode result) const;
  HttpError timed_out_error(std::string_view while_doing) const;
  void give_back_slot();
  void deliver(HttpResult result);

  const std::shared_ptr<const ClientContext> client_;
  CURL* const easy_;
  const std::optional<Clock::duration> time_limit_;
  std::optional<Clock::time_point> deadline_;  // set once the first slot is held
  std::optional<std::string> slot_;            // the host_key() whose slot this holds
  const BodyLimit body_limit_;
  Done done_;
  AddressGuard guard_;
  Url url_;                                   // the current hop
  bool via_proxy_ = false;                    // the current hop goes through a proxy
  std::optional<std::string> authorization_;  // goes along while host and port stay
  std::optional<std::string> referer_;        // set on hops after a redirect
  int redirects_ = 0;                         // redirects followed so far
  curl_slist* headers_ = nullptr;             // the current hop's request headers
  char error_[CURL_ERROR_SIZE] = {};

  // The current hop's response.
  ResponseHead head_;
  std::optional<Url> redirect_to_;  // set when this response is a redirect to follow
  bool too_many_redirects_ = false;
  std::optional<std::string> refused_;  // why the guard stopped the hop's connection
  bool out_of_memory_ = false;          // the body outgrew the memory available
  bool over_limit_ = false;             // the body outgrew body_limit_, which fails it
  bool cut_ = false;                    // the body reached body_limit_ and was cut there
  std::string body_;
};

}  // namespace tavrin::net
