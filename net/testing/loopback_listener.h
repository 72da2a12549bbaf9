#pragma once

// Test-only: a listening TCP socket on 127.0.0.1 at a port the kernel picks,
// for the raw stand-in servers of the tests.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace tavrin::net::loopback {

struct Listener {
  int fd;
  int port;
};

// Nullopt when no socket could be bound or listened on.
inline std::optional<Listener> listen_on_loopback(int backlog) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return std::nullopt;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
      ::listen(fd, backlog) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    ::close(fd);
    return std::nullopt;
  }
  return Listener{fd, ntohs(address.sin_port)};
}

}  // namespace tavrin::net::loopback
