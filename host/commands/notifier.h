#pragma once

#include <expected>
#include <string>

namespace tavrin::host {

// One desktop notification. `link`, when not empty, is offered behind an
// "Open" button; it has passed is_openable_link (link_opener.h).
struct Notification {
  std::string title;
  std::string body;
  std::string link;

  bool operator==(const Notification&) const = default;
};

// The desktop's notifications, sent on behalf of the application. One
// implementation per toolkit (notifier_gtk.cpp); tests substitute their own
// (fake_notifier.h). Call on the window thread. Clicking a notification
// brings the main window to the front.
class Notifier {
 public:
  virtual ~Notifier() = default;

  // Hands `notification` to the desktop's notification service and returns;
  // whether and how long it shows is the desktop's business. Error: why it
  // could not be handed over.
  virtual std::expected<void, std::string> show(const Notification& notification) const = 0;
};

}  // namespace tavrin::host
