#include "net/host_queue.h"

#include <gtest/gtest.h>

#include <vector>

namespace tavrin::net {
namespace {

constexpr const char* kHost = "https://feeds.example:443";
constexpr const char* kOther = "https://feeds.example:8443";

TEST(HostQueue, RunsSixPerHostAndHandsSlotsOnInOrder) {
  HostQueue queue(6);
  for (HostQueue::Ticket t = 1; t <= 6; ++t) EXPECT_TRUE(queue.admit(kHost, t)) << t;
  for (HostQueue::Ticket t = 7; t <= 9; ++t) EXPECT_FALSE(queue.admit(kHost, t)) << t;

  // Each freed slot goes to the one waiting longest; the host stays full.
  std::vector<std::optional<HostQueue::Ticket>> next;
  for (int i = 0; i < 4; ++i) next.push_back(queue.release(kHost));
  EXPECT_EQ(next, (std::vector<std::optional<HostQueue::Ticket>>{7, 8, 9, std::nullopt}));
  // Five run now: one more fits, the next waits.
  EXPECT_TRUE(queue.admit(kHost, 10));
  EXPECT_FALSE(queue.admit(kHost, 11));
  EXPECT_EQ(queue.release(kHost), 11u);

  // Freeing all six empties the host: six fit again.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(queue.release(kHost), std::nullopt);
  for (HostQueue::Ticket t = 12; t <= 17; ++t) EXPECT_TRUE(queue.admit(kHost, t)) << t;
  EXPECT_FALSE(queue.admit(kHost, 18));
}

TEST(HostQueue, KeepsEachHostsLineApart) {
  HostQueue queue(1);
  EXPECT_TRUE(queue.admit(kHost, 1));
  EXPECT_FALSE(queue.admit(kHost, 2));
  EXPECT_TRUE(queue.admit(kOther, 3));
  EXPECT_FALSE(queue.admit(kOther, 4));
  EXPECT_EQ(queue.release(kOther), 4u);
  EXPECT_EQ(queue.release(kOther), std::nullopt);
  EXPECT_EQ(queue.release(kHost), 2u);
}

TEST(HostQueue, WithdrawnTicketsLeaveTheLine) {
  HostQueue queue(1);
  EXPECT_TRUE(queue.admit(kHost, 1));
  EXPECT_FALSE(queue.admit(kHost, 2));
  EXPECT_FALSE(queue.admit(kHost, 3));
  EXPECT_TRUE(queue.withdraw(kHost, 2));
  EXPECT_FALSE(queue.withdraw(kHost, 2));  // gone already
  EXPECT_FALSE(queue.withdraw(kHost, 1));  // runs, does not wait
  EXPECT_FALSE(queue.withdraw(kOther, 3));
  EXPECT_EQ(queue.release(kHost), 3u);
  EXPECT_EQ(queue.release(kHost), std::nullopt);
}

TEST(HostKey, IsSchemeNameAndPort) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"http://feeds.example/rss", "http://FEEDS.example:80/atom?x#y", true},
      {"https://feeds.example/", "https://user:secret@feeds.example:443/", true},
      {"http://feeds.example/", "https://feeds.example/", false},
      {"http://feeds.example:8080/", "http://feeds.example:8081/", false},
      {"http://feeds.example/", "http://www.feeds.example/", false},
      {"http://[::1]:8080/", "http://[0:0::1]:8080/", true},
  };
  for (const Case& c : cases) {
    const auto a = Url::parse(c.a);
    const auto b = Url::parse(c.b);
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(host_key(*a) == host_key(*b), c.same) << host_key(*a) << " " << host_key(*b);
  }
  EXPECT_EQ(host_key(*Url::parse("HTTP://Feeds.Example/x")), "http://feeds.example:80");
}

}  // namespace
}  // namespace tavrin::net
