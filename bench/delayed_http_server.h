#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

namespace tavrin::bench {

// A loopback HTTP/1.1 server in a child process that answers every GET after
// a fixed delay, the way a slow feed site would, with `body_for(path)` as
// text/xml and "Connection: close". One thread multiplexes every connection,
// and the listen queue is deep, so hundreds of clients can connect at once
// without the server becoming what is measured.
//
// Start it before the benchmark creates any thread (it forks).
class DelayedHttpServer {
 public:
  DelayedHttpServer(std::chrono::milliseconds delay,
                    std::function<std::string(const std::string& path)> body_for);
  ~DelayedHttpServer();  // stops the child
  DelayedHttpServer(const DelayedHttpServer&) = delete;
  DelayedHttpServer& operator=(const DelayedHttpServer&) = delete;

  // The server listens on 127.0.0.1; any `host` that resolves there (every
  // *.localhost name does) reaches it as a host of its own.
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

 private:
  pid_t child_ = -1;
  int port_ = 0;
};

}  // namespace tavrin::bench
