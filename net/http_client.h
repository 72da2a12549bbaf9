#pragma once

#include <chrono>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "net/address_class.h"
#include "net/body_limit.h"
#include "net/proxy_choice.h"

namespace tavrin::net {

// How a client behaves; fixed when the client is created.
struct HttpClientOptions {
  // Headers sent with every request, in this order, exactly as given (an
  // empty value is sent empty). Of its own, the client adds only Host, plus
  // Authorization and Referer as described below; not even curl's
  // "Accept: */*".
  std::vector<std::pair<std::string, std::string>> headers;
  // Redirect responses (301, 302, 303, 307, 308 with a usable Location)
  // followed automatically; one more is a failure. Each followed hop carries a
  // Referer (none from https to http) and drops Authorization when host or
  // port change or the scheme falls from https to http. 0 means redirects are
  // not followed (the redirect response is the answer).
  int max_redirects = 0;
  // Offer only HTTP/1.1 (also the only protocol offered by ALPN).
  bool http1_only = false;
  // PEM roots to verify servers against instead of the built-in set. Tests
  // hand a private test authority in here; nothing else should.
  std::optional<std::string> ca_pem = std::nullopt;
  // Classes the addresses requests connect to (net/address_guard.h). Tests
  // on loopback swap it; nothing else should.
  AddressClassifier address_classifier = classify_address;
  // Host names answered without the name service, in curl's
  // "host:port:address" form (CURLOPT_RESOLVE). Tests only.
  std::vector<std::string> resolve = {};
  // The environment's proxy variables, as the app read them at start-up;
  // the desktop's settings are asked for an address they do not speak for.
  ProxyEnvironment proxy_environment = {};
};

// One GET request.
struct HttpRequest {
  // An absolute http or https address, read as browsers read one (net/url.h);
  // user information in it is sent as Basic authorization, never in the target.
  std::string url;
  // Overall limit, from the start of connecting until the last body byte.
  // Zero means no limit. Time spent waiting for a turn at the host (see
  // HttpClient) does not count.
  std::chrono::milliseconds deadline{0};
  // How much of the final response's body is taken. A body announced larger
  // (Content-Length) than a failing limit is not waited for.
  BodyLimit body_limit = {};
};

struct HttpResponse {
  long status = 0;
  // Value of the final response's Content-Type header; empty when absent.
  std::string content_type;
  // The body exactly as received (never decompressed).
  std::string body;
  // The address that answered, after any redirects, without user information
  // and fragment: relative references in the body resolve against it.
  std::string url;
  // Values of the final response's Link headers, in the order received.
  std::vector<std::string> links;
  // Whether the address that answered is public (net/address_class.h).
  // Through a proxy, only a host written as an IP address or localhost name
  // tells; a host name counts as public.
  bool from_public_address = true;
};

struct HttpError {
  enum class Phase {
    kRequest,  // before a final response head arrived (bad URL, DNS, TLS, redirects, deadline)
    kBody,     // after the final head, while the body was arriving
  };
  Phase phase;
  bool timed_out = false;
  // What failed, the address concerned (without user information) and the
  // underlying cause, with no prefix of the caller's; e.g. "error sending
  // request for url (http://host/feed): Operation timed out after ...".
  std::string description;
};

using HttpResult = std::expected<HttpResponse, HttpError>;

// An HTTP(S) client over the process's network loop. A client owns its own
// connection pool (connections, resolved names, TLS sessions): requests of one
// client may reuse its connections, and nothing is shared with any other
// client. Certificates are verified against the built-in roots unless
// options.ca_pem. Link-local addresses are never reached, and a redirect
// from a public address into a private network is not followed
// (net/address_guard.h). Proxies come from the environment's variables as
// options.proxy_environment holds them, else from the desktop's settings
// (net/desktop_proxy.h). No cookies are kept and no compression is asked for or
// undone. At most 6 requests of all clients together run at once to one host
// (scheme, name and port; through a proxy too); the others wait their turn in
// the order they were made.
//
// Thread-safe. It may be destroyed while requests are in flight: they run on
// to their answer (bounded by their deadlines) and their callbacks still run;
// the client's connections close once the last of them has finished.
class HttpClient {
 public:
  // Fails with a description when the client cannot be set up.
  static std::expected<std::shared_ptr<HttpClient>, std::string> create(HttpClientOptions options);

  virtual ~HttpClient() = default;

  // Starts one GET and returns at once; no thread waits while it runs.
  // `done` runs exactly once, on a worker of net::runtime().
  virtual void get(HttpRequest request, std::function<void(HttpResult)> done) = 0;
};

}  // namespace tavrin::net
