#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <unordered_map>

#include "net/url.h"

namespace tavrin::net {

// The host a transfer counts against: scheme, name and port, as
// "https://example.org:443". Two addresses with the same key are the same
// host whatever their paths; another port or scheme is another host.
std::string host_key(const Url& url);

// Which transfers may run: at most `limit_per_host` at a time per host, the
// others waiting their turn in the order they asked. Bookkeeping only, keyed
// by host and by the caller's ticket numbers, with no clock and no threads;
// not thread-safe (the network loop is its one user).
class HostQueue {
 public:
  using Ticket = std::uint64_t;

  explicit HostQueue(std::size_t limit_per_host) : limit_(limit_per_host) {}

  // `ticket` asks for a slot at `host`: true when it holds one now, false
  // when it waits behind the host's earlier askers.
  bool admit(const std::string& host, Ticket ticket);

  // A slot at `host` comes free. Returns the ticket that takes it over (the
  // one waiting longest), or nothing when none waits.
  std::optional<Ticket> release(const std::string& host);

  // Takes a waiting ticket out of the host's line before its turn. False
  // when it does not wait there (it never asked, or already holds a slot).
  bool withdraw(const std::string& host, Ticket ticket);

 private:
  struct Line {
    std::size_t running = 0;
    std::deque<Ticket> waiting;
  };

  const std::size_t limit_;
  std::unordered_map<std::string, Line> lines_;  // only hosts with a slot taken
};

}  // namespace tavrin::net
