#include "net/host_queue.h"

#include <algorithm>

namespace tavrin::net {

std::string host_key(const Url& url) {
  return url.scheme() + "://" + url.host() + ":" + std::to_string(url.port());
}

bool HostQueue::admit(const std::string& host, Ticket ticket) {
  Line& line = lines_[host];
  if (line.running < limit_) {
    ++line.running;
    return true;
  }
  line.waiting.push_back(ticket);
  return false;
}

std::optional<HostQueue::Ticket> HostQueue::release(const std::string& host) {
  const auto it = lines_.find(host);
  if (it == lines_.end()) return std::nullopt;
  Line& line = it->second;
  if (!line.waiting.empty()) {
    // The slot passes straight on: the count of running ones stays.
    const Ticket next = line.waiting.front();
    line.waiting.pop_front();
    return next;
  }
  if (--line.running == 0) lines_.erase(it);
  return std::nullopt;
}

bool HostQueue::withdraw(const std::string& host, Ticket ticket) {
  const auto it = lines_.find(host);
  if (it == lines_.end()) return false;
  std::deque<Ticket>& waiting = it->second.waiting;
  const auto found = std::ranges::find(waiting, ticket);
  if (found == waiting.end()) return false;
  waiting.erase(found);
  return true;
}

}  // namespace tavrin::net
