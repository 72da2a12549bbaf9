/*
 * Runs a forked child that accepts HTTP connections on loopback, reads each request up to its
 * blank line, builds a response from the caller's body function and holds it for a fixed delay
 * before sending it and closing. A single epoll loop drives every socket. `connections` maps each
 * socket to its buffered request and response. `waiting` orders the completed sockets by the time
 * they fall due, and its earliest entry sets how long `epoll_wait` may sleep. The parent keeps
 * only the port and the child's pid, and the destructor ends the child.
 */
#include "bench/delayed_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <stdexcept>

namespace tavrin::bench {
namespace {

using Clock = std::chrono::steady_clock;

// Per-socket state. An empty response means the request is still being read, because every built
// response holds at least the status line.
struct Connection {
  std::string request;
  std::string response;  // set once the request is complete
  // Bytes of the response already written; `send_some` resumes from here after EAGAIN.
  std::size_t sent = 0;
};

// `_Exit` leaves the child without running destructors or atexit handlers it inherited from the
// parent.
[[noreturn]] void die(const char* what) {
  std::perror(what);
  std::_Exit(1);
}

void serve(int listener, std::chrono::milliseconds delay,
           const std::function<std::string(const std::string&)>& body_for) {
  const int poller = epoll_create1(0);
  if (poller < 0) die("epoll_create1");
  epoll_event event{EPOLLIN, {.fd = listener}};
  epoll_ctl(poller, EPOLL_CTL_ADD, listener, &event);
  // Keyed by socket; entries are erased only by `close_connection`.
  std::map<int, Connection> connections;
  // A multimap, because several requests can fall due at the same instant; `begin()` is always the
  // earliest.
  std::multimap<Clock::time_point, int> waiting;  // complete requests by due time

  auto close_connection = [&](int fd) {
    epoll_ctl(poller, EPOLL_CTL_DEL, fd, nullptr);
    close(fd);
    connections.erase(fd);
  };
  // Writes until the response is done, the socket would block, or `send` fails. Every path except
  // EAGAIN closes the connection, which matches the "Connection: close" header. MSG_NOSIGNAL turns
  // a peer that has gone away into an error instead of a SIGPIPE that would kill the child.
  auto send_some = [&](int fd) {
    Connection& c = connections[fd];
    while (c.sent < c.response.size()) {
      const ssize_t n =
          send(fd, c.response.data() + c.sent, c.response.size() - c.sent, MSG_NOSIGNAL);
      if (n < 0 && errno == EAGAIN) {
        epoll_event out{EPOLLOUT, {.fd = fd}};  // brings us back when there is room
        epoll_ctl(poller, EPOLL_CTL_MOD, fd, &out);
        return;
      }
      if (n <= 0) break;
      c.sent += static_cast<std::size_t>(n);
    }
    close_connection(fd);
  };

  for (;;) {
    // With nothing waiting, the loop sleeps until a socket is ready; otherwise it sleeps until the
    // earliest due time. The time is rounded up so the loop never wakes a little early and spins:
    // 12.3 ms left gives 13, and a due time already past gives 0.
    int timeout = -1;
    if (!waiting.empty()) {
      const auto wait =
          std::chrono::ceil<std::chrono::milliseconds>(waiting.begin()->first - Clock::now());
      timeout = static_cast<int>(std::max<long>(0, wait.count()));
    }
    epoll_event ready[256];
    const int count = epoll_wait(poller, ready, 256, timeout);
    // On EINTR `count` is negative, so the loop skips straight to the due-time check.
    if (count < 0 && errno != EINTR) die("epoll_wait");
    for (int i = 0; i < count; ++i) {
      const int fd = ready[i].data.fd;
      if (fd == listener) {
        // The listener is non-blocking, so accepting until it fails drains every pending
        // connection in one wakeup.
        for (;;) {
          const int client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
          if (client < 0) break;
          // Creates the connection's empty state before any data arrives.
          connections[client];
          epoll_event in{EPOLLIN, {.fd = client}};
          epoll_ctl(poller, EPOLL_CTL_ADD, client, &in);
        }
        continue;
      }
      Connection& c = connections[fd];
      // A hangup or error ends the connection whatever stage it is at, including while its
      // response is still waiting.
      if (ready[i].events & (EPOLLHUP | EPOLLERR)) {
        close_connection(fd);
        continue;
      }
      if (!c.response.empty()) {
        send_some(fd);  // only registered for output once due
        continue;
      }
      char buffer[4096];
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) {
        // Only a would-block read is retried; end of stream and other errors close the socket.
        if (n < 0 && errno == EAGAIN) continue;
        close_connection(fd);
        continue;
      }
      c.request.append(buffer, static_cast<std::size_t>(n));
      // Waits for the blank line that ends the headers; any request body is ignored.
      if (c.request.find("\r\n\r\n") == std::string::npos) continue;
      // The path is the request line's second token, between its first two spaces: "GET /feed.xml
      // HTTP/1.1" gives "/feed.xml".
      const std::size_t path_start = c.request.find(' ') + 1;
      const std::string path =
          c.request.substr(path_start, c.request.find(' ', path_start) - path_start);
      const std::string body = body_for(path);
      c.response = "HTTP/1.1 200 OK\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " +
                   std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
      // The delay is counted from the moment the headers completed, not from when the connection
      // was accepted.
      waiting.emplace(Clock::now() + delay, fd);
      // A zero event mask keeps the socket registered, and epoll still reports hangup and error,
      // but the loop no longer wakes to read from it.
      epoll_event idle{0, {.fd = fd}};  // nothing to read or write until due
      epoll_ctl(poller, EPOLL_CTL_MOD, fd, &idle);
    }
    const auto now = Clock::now();
    // Sends every response now due. A socket closed in the meantime is no longer in `connections`
    // and is skipped.
    while (!waiting.empty() && waiting.begin()->first <= now) {
      const int fd = waiting.begin()->second;
      waiting.erase(waiting.begin());
      if (connections.contains(fd)) send_some(fd);
    }
  }
}

}  // namespace

DelayedHttpServer::DelayedHttpServer(std::chrono::milliseconds delay,
                                     std::function<std::string(const std::string&)> body_for) {
  // The zeroed address leaves the port at 0, so the kernel picks a free one, which `getsockname`
  // then reads back into `address`.
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener, 4096) != 0 ||
      getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    throw std::runtime_error("cannot listen on loopback");
  }
  port_ = ntohs(address.sin_port);
  // The child inherits the bound, listening socket and owns it from here on; the parent closes its
  // own copy below.
  child_ = fork();
  if (child_ < 0) throw std::runtime_error("cannot fork the server");
  if (child_ == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // no server outlives a benchmark that exits early
    // `serve` loops until the child is killed or `die` exits it, so the child never reaches the
    // lines after it.
    serve(listener, delay, body_for);
  }
  close(listener);
}

// `waitpid` reaps the child, so it is gone before the object is destroyed.
DelayedHttpServer::~DelayedHttpServer() {
  kill(child_, SIGTERM);
  waitpid(child_, nullptr, 0);
}

std::string DelayedHttpServer::url(const std::string& path, const std::string& host) const {
  return "http://" + host + ":" + std::to_string(port_) + path;
}

}  // namespace tavrin::bench
