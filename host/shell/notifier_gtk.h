#pragma once

#include <gio/gio.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "host/commands/notifier.h"

namespace tavrin::host {

// Notifications through GIO's GNotification, sent as the application: the
// desktop shows them under its name (GNOME's shell only for an application
// with an installed desktop entry). Clicking one activates the application,
// which brings its window to the front; the "Open" button activates the
// application's "open-entry" action with the link. Any program on the
// session bus can activate that action with any text, so the link handler
// must check what it gets. Texts are shown as text, never as markup. Main
// thread only.
class GtkNotifier final : public Notifier {
 public:
  // Adds the "open-entry" action to `app`, which must outlive the notifier.
  explicit GtkNotifier(GApplication* app);
  ~GtkNotifier() override;
  GtkNotifier(const GtkNotifier&) = delete;
  GtkNotifier& operator=(const GtkNotifier&) = delete;

  // What "open-entry" does with its link; until one is set, nothing.
  void set_link_handler(std::function<void(std::string link)> handler) {
    open_link_ = std::move(handler);
  }

  // Fails while the application is not registered (before it runs).
  std::expected<void, std::string> show(const Notification& notification) const override;

 private:
  static void on_open_entry(GSimpleAction*, GVariant* link, gpointer self);
  bool body_is_read_as_markup() const;

  GApplication* app_;
  // Whether the body must be escaped: found out at the first notification,
  // when GIO too settles on how it sends them.
  mutable std::optional<bool> markup_body_;
  std::function<void(std::string link)> open_link_;
};

}  // namespace tavrin::host
