#include "net/http_transfer.h"

#include <sys/socket.h>

#include <algorithm>
#include <exception>

#include "common/ascii.h"
#include "net/desktop_proxy.h"
#include "net/host_queue.h"
#include "net/redirect_rules.h"
#include "net/runtime.h"

namespace tavrin::net {
namespace {

// Memory set aside up front for a body of announced length; a larger body
// still arrives whole (up to its limit), growing as it comes.
constexpr curl_off_t kMaxBodyReserve = 64 << 20;

// Appends to `list`; false (the list unchanged) when memory runs out.
bool append(curl_slist*& list, const std::string& line) {
  curl_slist* grown = curl_slist_append(list, line.c_str());
  if (!grown) return false;
  list = grown;
  return true;
}

// "Name: value" as curl takes it; "Name;" sends a header with an empty value.
std::string header_line(std::string_view name, std::string_view value) {
  return value.empty() ? std::string(name) + ";" : std::string(name) + ": " + std::string(value);
}

}  // namespace

ClientContext::ClientContext(HttpClientOptions options, std::shared_ptr<const TrustStore> trust,
                             CURLSH* share)
    : options_(std::move(options)), trust_(std::move(trust)), share_(share) {
  for (const std::string& entry : options_.resolve) append(resolve_, entry);
}

ClientContext::~ClientContext() {
  curl_slist_free_all(resolve_);
  // Transfers that used the share are gone (each held this context); closing
  // its cached connections is the loop's business.
  if (NetworkLoop* loop = NetworkLoop::instance()) {
    loop->post([share = share_] { curl_share_cleanup(share); });
  }
}

void HttpTransfer::launch(std::shared_ptr<const ClientContext> client, Url url,
                          std::optional<Clock::duration> time_limit, BodyLimit body_limit,
                          Done done) {
  CURL* easy = curl_easy_init();
  if (!easy) {
    runtime().spawn([done = std::move(done), url = url.without_user_info()] {
      done(
          std::unexpected(HttpError{HttpError::Phase::kRequest, false,
                                    "error sending request for url (" + url + "): out of memory"}));
    });
    return;
  }
  std::unique_ptr<HttpTransfer> transfer(new HttpTransfer(std::move(client), easy, std::move(url),
                                                          time_limit, body_limit, std::move(done)));
  transfer->apply_client_settings();
  begin_hop(std::move(transfer));
}

void HttpTransfer::begin_hop(std::unique_ptr<HttpTransfer> transfer) {
  // The host is the target's, whether a proxy carries the request or not.
  std::string host = host_key(transfer->url_);
  if (transfer->slot_ == host) {
    pick_proxy(std::move(transfer));
    return;
  }
  // A slot at the host left behind goes first, so that no transfer holds one
  // host's slot while it waits for another's.
  transfer->give_back_slot();
  HttpTransfer* waiting = transfer.release();
  NetworkLoop::instance()->wait_for_slot(host, waiting->deadline_, [waiting, host](bool granted) {
    std::unique_ptr<HttpTransfer> transfer(waiting);
    if (!granted) {
      transfer->deliver(std::unexpected(transfer->timed_out_error(" while waiting for the host")));
      return;
    }
    transfer->slot_ = host;
    if (!transfer->deadline_ && transfer->time_limit_) {
      transfer->deadline_ = Clock::now() + *transfer->time_limit_;
    }
    pick_proxy(std::move(transfer));
  });
}

void HttpTransfer::pick_proxy(std::unique_ptr<HttpTransfer> transfer) {
  // The proxy is named to curl explicitly, so that the transfer knows whether
  // the address it connects to is the server's or a proxy's.
  if (std::optional<std::string> proxy =
          environment_proxy(transfer->url_, transfer->client_->options().proxy_environment)) {
    curl_easy_setopt(transfer->easy_, CURLOPT_PROXY, proxy->c_str());  // "": none
    transfer->via_proxy_ = !proxy->empty();
    start_hop(std::move(transfer));
    return;
  }
  // The transfer waits for the desktop's answer outside the loop; the answer
  // brings it back to the loop thread.
  HttpTransfer* waiting = transfer.release();
  lookup_desktop_proxy(
      waiting->url_.without_user_info(), waiting->deadline_, [waiting](DesktopProxy answer) {
        NetworkLoop::instance()->post([waiting, answer = std::move(answer)] {
          std::unique_ptr<HttpTransfer> transfer(waiting);
          if (answer.timed_out) {
            transfer->deliver(
                std::unexpected(transfer->timed_out_error(" while looking up the proxy")));
            return;
          }
          // curl copies the text; "" means no proxy at all.
          curl_easy_setopt(transfer->easy_, CURLOPT_PROXY, answer.proxy.c_str());
          transfer->via_proxy_ = !answer.proxy.empty();
          start_hop(std::move(transfer));
        });
      });
}

void HttpTransfer::start_hop(std::unique_ptr<HttpTransfer> transfer) {
  if (std::optional<HttpError> error = transfer->prepare_hop()) {
    transfer->deliver(std::unexpected(std::move(*error)));
    return;
  }
  NetworkLoop::instance()->start(std::move(transfer));
}

HttpTransfer::HttpTransfer(std::shared_ptr<const ClientContext> client, CURL* easy, Url url,
                           std::optional<Clock::duration> time_limit, BodyLimit body_limit,
                           Done done)
    : client_(std::move(client)),
      easy_(easy),
      time_limit_(time_limit),
      body_limit_(body_limit),
      done_(std::move(done)),
      guard_(client_->options().address_classifier),
      url_(std::move(url)),
      authorization_(basic_authorization(url_)) {
  // An Authorization among the client's headers follows the same rules as
  // credentials taken from the address.
  for (const auto& [name, value] : client_->options().headers) {
    if (!authorization_ && common::ascii_iequals(name, "Authorization")) authorization_ = value;
  }
}

HttpTransfer::~HttpTransfer() {
  curl_easy_cleanup(easy_);  // before client_ lets go of the share it uses
  curl_slist_free_all(headers_);
  give_back_slot();
}

// Transfers live and die on the loop thread, where the slots are kept.
void HttpTransfer::give_back_slot() {
  if (!slot_) return;
  NetworkLoop::instance()->release_slot(*slot_);
  slot_.reset();
}

// Settings that hold for every hop.
void HttpTransfer::apply_client_settings() {
  const HttpClientOptions& options = client_->options();
  curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy_, CURLOPT_SHARE, client_->share());
  curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, error_);
  curl_easy_setopt(easy_, CURLOPT_HEADERFUNCTION, &HttpTransfer::header_callback);
  curl_easy_setopt(easy_, CURLOPT_HEADERDATA, this);
  curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &HttpTransfer::body_callback);
  curl_easy_setopt(easy_, CURLOPT_WRITEDATA, this);
  // Every new connection, and every request on a connection new or reused,
  // is checked against the address rules.
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETFUNCTION, &HttpTransfer::open_socket);
  curl_easy_setopt(easy_, CURLOPT_OPENSOCKETDATA, this);
  curl_easy_setopt(easy_, CURLOPT_PREREQFUNCTION, &HttpTransfer::before_request);
  curl_easy_setopt(easy_, CURLOPT_PREREQDATA, this);
  if (curl_slist* resolve = client_->resolve()) curl_easy_setopt(easy_, CURLOPT_RESOLVE, resolve);
  // Redirects are followed here, hop by hop, so that Referer and Authorization
  // follow our rules rather than curl's.
  curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // With 1.1, curl offers only "http/1.1" in the TLS handshake (ALPN).
  curl_easy_setopt(easy_, CURLOPT_HTTP_VERSION,
                   options.http1_only ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_2TLS);
  // The body is handed over exactly as it arrived.
  curl_easy_setopt(easy_, CURLOPT_HTTP_CONTENT_DECODING, 0L);
  // A proxy's answer to CONNECT is not the server's response head.
  curl_easy_setopt(easy_, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  client_->trust().apply(easy_);
}

// Sets up the request of the current hop: address, headers, time left.
std::optional<HttpError> HttpTransfer::prepare_hop() {
  error_[0] = '\0';
  refused_.reset();
  if (std::optional<std::string> refused = guard_.check_host(url_.host(), via_proxy_)) {
    return HttpError{
        HttpError::Phase::kRequest, false,
        "error sending request for url (" + url_.without_user_info() + "): " + std::move(*refused)};
  }
  if (deadline_) {
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(*deadline_ - Clock::now()).count();
    if (left <= 0) return timed_out_error("");
    curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(left));
  }
  curl_easy_setopt(easy_, CURLOPT_URL, url_.without_user_info().c_str());

  curl_slist_free_all(headers_);
  headers_ = nullptr;
  bool has_accept = false;
  bool complete = true;
  for (const auto& [name, value] : client_->options().headers) {
    if (common::ascii_iequals(name, "Authorization")) continue;  // sent below while it may go along
    has_accept = has_accept || common::ascii_iequals(name, "Accept");
    complete = complete && append(headers_, header_line(name, value));
  }
  if (authorization_) {
    complete = complete && append(headers_, header_line("Authorization", *authorization_));
  }
  if (referer_) complete = complete && append(headers_, header_line("Referer", *referer_));
  // Nothing of curl's own beyond Host: "Name:" withdraws a header curl adds.
  if (!has_accept) complete = complete && append(headers_, "Accept:");
  complete = complete && append(headers_, "Proxy-Connection:");
  if (!complete) {
    return HttpError{
        HttpError::Phase::kRequest, false,
        "error sending request for url (" + url_.without_user_info() + "): out of memory"};
  }
  curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
  return std::nullopt;
}

size_t HttpTransfer::header_callback(char* data, size_t size, size_t count, void* self) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  const bool was_complete = transfer->head_.complete;
  transfer->head_.read_line(std::string_view(data, size * count));
  if (was_complete || !transfer->head_.complete) return size * count;
  return transfer->on_head_complete() ? size * count : 0;
}

size_t HttpTransfer::body_callback(char* data, size_t size, size_t count, void* self) {
  return static_cast<HttpTransfer*>(self)->on_body(std::string_view(data, size * count));
}

size_t HttpTransfer::on_body(std::string_view data) {
  // The body of a redirect being followed is read only to keep the connection.
  if (redirect_to_) return data.size();
  // A short count makes curl stop the transfer.
  const size_t max = body_limit_.max_bytes;
  if (max > 0 && data.size() > max - body_.size()) {
    if (!body_limit_.cut) {
      over_limit_ = true;
      return 0;
    }
    data = data.substr(0, max - body_.size());
    cut_ = true;
  }
  // A body too large for memory fails this transfer, not the process: the
  // loop thread serves every request.
  try {
    body_.append(data);
  } catch (const std::exception&) {
    out_of_memory_ = true;
    return 0;
  }
  return cut_ ? 0 : data.size();
}

curl_socket_t HttpTransfer::open_socket(void* self, curlsocktype purpose, curl_sockaddr* address) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  // Through a proxy the address is the proxy's: only the host as written counts.
  if (purpose == CURLSOCKTYPE_IPCXN && !transfer->via_proxy_) {
    if (std::optional<IpAddress> ip = IpAddress::from_sockaddr(&address->addr)) {
      if (auto refused = transfer->guard_.check_address(*ip, false)) {
        transfer->refused_ = std::move(refused);
        return CURL_SOCKET_BAD;
      }
    }
  }
  return ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
}

// Runs once the hop's connection stands, new or reused, before its request
// is sent: a reused connection opens no socket.
int HttpTransfer::before_request(void* self, char* primary_ip, char*, int, int) {
  auto* transfer = static_cast<HttpTransfer*>(self);
  if (transfer->via_proxy_) return CURL_PREREQFUNC_OK;
  if (std::optional<IpAddress> ip = IpAddress::from_text(primary_ip)) {
    if (auto refused = transfer->guard_.check_address(*ip, true)) {
      transfer->refused_ = std::move(refused);
      return CURL_PREREQFUNC_ABORT;
    }
  }
  return CURL_PREREQFUNC_OK;
}

// Decides whether the response just received is a redirect to follow. Returns
// false to abort the transfer when the chain has gone on too long.
bool HttpTransfer::on_head_complete() {
  const int max_redirects = client_->options().max_redirects;
  std::expected<Url, std::string> next = std::unexpected("not a redirect");
  if (max_redirects > 0 && is_followed_redirect(head_.status) && head_.location) {
    next = url_.join(*head_.location);
  }
  if (!next) {
    // This response is the answer (an unusable Location included). A body
    // announced larger than a failing limit is not waited for.
    curl_off_t length = -1;
    if (curl_easy_getinfo(easy_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK &&
        length > 0) {
      const size_t max = body_limit_.max_bytes;
      if (max > 0 && static_cast<curl_off_t>(max) < length) {
        if (!body_limit_.cut) {
          over_limit_ = true;
          return false;
        }
        length = static_cast<curl_off_t>(max);
      }
      body_.reserve(static_cast<size_t>(std::min<curl_off_t>(length, kMaxBodyReserve)));
    }
    return true;
  }
  if (redirects_ >= max_redirects) {
    too_many_redirects_ = true;
    return false;
  }
  redirect_to_ = std::move(*next);
  return true;
}

void HttpTransfer::finished(std::unique_ptr<Transfer> self, CURLcode result) {
  if (refused_ && result != CURLE_OK) {
    deliver(std::unexpected(HttpError{
        HttpError::Phase::kRequest, false,
        "error sending request for url (" + url_.without_user_info() + "): " + *refused_}));
    return;
  }
  if (too_many_redirects_) {
    deliver(std::unexpected(HttpError{HttpError::Phase::kRequest, false,
                                      "error following redirect for url (" +
                                          url_.without_user_info() + "): too many redirects (" +
                                          std::to_string(redirects_) + " followed)"}));
    return;
  }
  if ((result != CURLE_OK && !cut_) || !head_.complete) {
    deliver(std::unexpected(transfer_error(result)));
    return;
  }
  if (redirect_to_) {
    follow_redirect();
    self.release();  // now owned by the next hop
    begin_hop(std::unique_ptr<HttpTransfer>(this));
    return;
  }
  deliver(HttpResponse{head_.status, head_.content_type.value_or(""), std::move(body_),
                       url_.without_user_info(), std::move(head_.links),
                       guard_.answered_from_public()});
}

void HttpTransfer::follow_redirect() {
  Url next = std::move(*redirect_to_);
  ++redirects_;
  guard_.redirect_followed();
  if (authorization_ && !keeps_authorization(url_, next)) authorization_.reset();
  if (std::optional<std::string> own = basic_authorization(next)) authorization_ = std::move(own);
  referer_ = redirect_referer(url_, next);
  url_ = std::move(next);

  head_ = ResponseHead{};
  redirect_to_.reset();
  body_.clear();
}

HttpError HttpTransfer::transfer_error(CURLcode result) const {
  // Only a final head counts: a redirect's head is not the answer.
  const bool body_phase = head_.complete && !redirect_to_;
  std::string cause = error_[0] != '\0' ? std::string(error_) : curl_easy_strerror(result);
  if (result == CURLE_OK) cause = "the server sent no response head";
  if (out_of_memory_) cause = "out of memory for the response body";
  if (over_limit_) {
    cause = "the response body is larger than the limit of " + size_text(body_limit_.max_bytes);
  }
  return HttpError{
      body_phase ? HttpError::Phase::kBody : HttpError::Phase::kRequest,
      result == CURLE_OPERATION_TIMEDOUT,
      (body_phase ? "error reading response body for url (" : "error sending request for url (") +
          url_.without_user_info() + "): " + cause};
}

HttpError HttpTransfer::timed_out_error(std::string_view while_doing) const {
  return HttpError{HttpError::Phase::kRequest, true,
                   "error sending request for url (" + url_.without_user_info() +
                       "): operation timed out" + std::string(while_doing)};
}

void HttpTransfer::deliver(HttpResult result) {
  runtime().spawn(
      [done = std::move(done_), result = std::move(result)]() mutable { done(std::move(result)); });
}

}  // namespace tavrin::net
