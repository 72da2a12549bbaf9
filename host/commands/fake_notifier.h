#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/commands/notifier.h"

namespace tavrin::host {

// Notifications for tests: each one shown is recorded, or refused with
// `error` when that is set. Window thread only, like the real one.
class FakeNotifier final : public Notifier {
 public:
  mutable std::vector<Notification> shown;
  std::optional<std::string> error;

  std::expected<void, std::string> show(const Notification& notification) const override {
    if (error) return std::unexpected(*error);
    shown.push_back(notification);
    return {};
  }
};

}  // namespace tavrin::host
