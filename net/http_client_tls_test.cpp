/*
 * Tests the HTTP client's TLS behaviour against loopback servers. They check that a client trusts
 * only the roots in its options, that root text without a certificate is refused, that an
 * HTTP/1.1-only client offers nothing but http/1.1 in ALPN, and that Referer is dropped on an
 * https-to-http redirect. Each fetch goes through a fresh client made by get, and servers record
 * what they saw under a mutex for checking after the fetches.
 */
#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <mutex>

#include "net/http_client.h"
#include "net/testing/loopback_server.h"

namespace tavrin::net {
namespace {

using namespace std::chrono_literals;
using loopback::fetch;
using loopback::LoopbackServer;
using loopback::read_file;
using loopback::test_tls_file;

// Builds the options these tests share; with test_roots the client is given the test CA from
// ca.pem as its roots.
HttpClientOptions options(bool test_roots, bool http1_only = false) {
  HttpClientOptions options;
  options.headers = {{"User-Agent", "TestAgent/1.0"}, {"Accept", "*/*"}};
  options.max_redirects = 9;
  options.http1_only = http1_only;
  if (test_roots) options.ca_pem = read_file(test_tls_file("ca.pem"));
  return options;
}

// Creates a separate client for each fetch and throws the creation error if creation fails, so a
// setup failure surfaces as an exception; fetch gets a 10 second limit.
HttpResult get(const HttpClientOptions& options, std::string url) {
  auto client = HttpClient::create(options);
  if (!client) throw std::runtime_error(client.error());
  return fetch(**client, {std::move(url), 10s});
}

TEST(HttpClientTls, TrustsTheGivenRootsAndOnlyTheBuiltInOnesOtherwise) {
  LoopbackServer server(true);
  server.server().Get("/feed", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<rss/>", "application/rss+xml");
  });
  server.start();
  // Reaches the same server by host name rather than through server.url, so trust is checked for
  // both forms of the address.
  const std::string by_name = "https://localhost:" + std::to_string(server.port()) + "/feed";
  // Were the machine's certificate store consulted, it would trust the server.
  ::setenv("SSL_CERT_FILE", test_tls_file("ca.pem").c_str(), 1);
  // With no roots given, the fetch must fail in the request phase with a certificate error, even
  // though SSL_CERT_FILE names the test CA.
  const auto expect_untrusted = [&] {
    HttpResult untrusted = get(options(false), server.url("/feed"));
    ASSERT_FALSE(untrusted.has_value());
    EXPECT_EQ(untrusted.error().phase, HttpError::Phase::kRequest);
    EXPECT_NE(untrusted.error().description.find("certificate"), std::string::npos)
        << untrusted.error().description;
  };

  // Each client keeps to its own roots, whichever connected first.
  expect_untrusted();
  // Checking untrusted before and after these trusted fetches shows that an earlier trusted
  // connection does not make a later default client trust the server.
  for (const std::string& url : {server.url("/feed"), by_name}) {
    HttpResult trusted = get(options(true), url);
    ASSERT_TRUE(trusted.has_value()) << trusted.error().description;
    EXPECT_EQ(trusted->body, "<rss/>");
  }
  expect_untrusted();
  ::unsetenv("SSL_CERT_FILE");
}

TEST(HttpClientTls, RejectsRootsWithoutACertificate) {
  HttpClientOptions no_roots = options(false);
  // Text with no certificate in it must make client creation fail.
  no_roots.ca_pem = "not a certificate";
  EXPECT_FALSE(HttpClient::create(no_roots).has_value());
}

TEST(HttpClientTls, Http1OnlyOffersNothingButHttp11InTheHandshake) {
  std::mutex mutex;
  std::vector<std::string> offers;  // one entry per handshake
  std::function<void(std::string)> record = [&](std::string offer) {
    std::lock_guard lock(mutex);
    offers.push_back(std::move(offer));
  };
  // The select callback records each handshake's ALPN offer; record is passed as the callback's
  // argument and must outlive the server.
  auto server = std::make_unique<httplib::SSLServer>([&](SSL_CTX& context) {
    SSL_CTX_set_alpn_select_cb(
        &context,
        [](SSL*, const unsigned char** selected, unsigned char* selected_length,
           const unsigned char* in, unsigned int in_length, void* record) {
          (*static_cast<std::function<void(std::string)>*>(record))(
              std::string(reinterpret_cast<const char*>(in), in_length));
          // Chooses http/1.1 from the offer; an offer without it ends the handshake with a fatal
          // alert.
          return SSL_select_next_proto(const_cast<unsigned char**>(selected), selected_length,
                                       reinterpret_cast<const unsigned char*>("\x08http/1.1"), 9,
                                       in, in_length) == OPENSSL_NPN_NEGOTIATED
                     ? SSL_TLSEXT_ERR_OK
                     : SSL_TLSEXT_ERR_ALERT_FATAL;
        },
        &record);
    return SSL_CTX_use_certificate_chain_file(&context, test_tls_file("server.pem").c_str()) == 1 &&
           SSL_CTX_use_PrivateKey_file(&context, test_tls_file("server.key").c_str(),
                                       SSL_FILETYPE_PEM) == 1;
  });
  LoopbackServer loopback(std::move(server), "https");
  loopback.server().Get("/", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("ok", "text/plain");
  });
  loopback.start();

  // The HTTP/1.1-only client connects first, so offers[0] is its offer and offers[1] the default
  // client's.
  ASSERT_TRUE(get(options(true, true), loopback.url("/")).has_value());
  ASSERT_TRUE(get(options(true, false), loopback.url("/")).has_value());
  std::lock_guard lock(mutex);
  ASSERT_EQ(offers.size(), 2u);
  EXPECT_EQ(offers[0], std::string("\x08http/1.1"));
  // The offers are in ALPN wire form, each name preceded by its length byte; without http1_only,
  // h2 comes ahead of http/1.1.
  EXPECT_EQ(offers[1], std::string("\x02h2\x08http/1.1"));
}

TEST(HttpClientTls, NoRefererFromHttpsToHttp) {
  std::mutex mutex;
  std::vector<std::string> referers;
  LoopbackServer plain;
  plain.server().Get("/landing", [&](const httplib::Request& request, httplib::Response& r) {
    std::lock_guard lock(mutex);
    // "(none)" marks a request with no Referer header, telling it apart from one with an empty
    // value.
    referers.push_back(request.has_header("Referer") ? request.get_header_value("Referer")
                                                     : "(none)");
    r.set_content("landed", "text/plain");
  });
  plain.start();
  LoopbackServer secure(true);
  secure.server().Get("/to-plain", [&](const httplib::Request&, httplib::Response& r) {
    r.set_redirect(plain.url("/landing"), 302);
  });
  secure.server().Get("/to-secure", [&](const httplib::Request&, httplib::Response& r) {
    r.set_redirect("/landing", 302);
  });
  secure.server().Get("/landing", [&](const httplib::Request& request, httplib::Response& r) {
    std::lock_guard lock(mutex);
    referers.push_back(request.get_header_value("Referer"));
    r.set_content("landed", "text/plain");
  });
  secure.start();

  // The https-to-http hop must reach /landing with no Referer, while the https-to-https hop
  // carries the redirecting page's address.
  ASSERT_TRUE(get(options(true), secure.url("/to-plain")).has_value());
  ASSERT_TRUE(get(options(true), secure.url("/to-secure")).has_value());
  std::lock_guard lock(mutex);
  EXPECT_EQ(referers, (std::vector<std::string>{"(none)", secure.url("/to-secure")}));
}

}  // namespace
}  // namespace tavrin::net
