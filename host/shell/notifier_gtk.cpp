#include "host/shell/notifier_gtk.h"

namespace tavrin::host {
namespace {

constexpr char kOpenEntryAction[] = "open-entry";
constexpr char kOpenEntryDetailed[] = "app.open-entry";

}  // namespace

GtkNotifier::GtkNotifier(GApplication* app) : app_(app) {
  GSimpleAction* action = g_simple_action_new(kOpenEntryAction, G_VARIANT_TYPE_STRING);
  g_signal_connect(action, "activate", G_CALLBACK(on_open_entry), this);
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(action));
  g_object_unref(action);
}

GtkNotifier::~GtkNotifier() {
  g_action_map_remove_action(G_ACTION_MAP(app_), kOpenEntryAction);
}

std::expected<void, std::string> GtkNotifier::show(const Notification& notification) const {
  if (!g_application_get_is_registered(app_)) {
    return std::unexpected(std::string("the application is not running yet"));
  }
  GNotification* shown = g_notification_new(notification.title.c_str());
  if (!notification.body.empty()) g_notification_set_body(shown, notification.body.c_str());
  if (!notification.link.empty()) {
    g_notification_add_button_with_target_value(shown, "Open", kOpenEntryDetailed,
                                                g_variant_new_string(notification.link.c_str()));
  }
  // No id: each notification stands on its own rather than replacing the last.
  g_application_send_notification(app_, nullptr, shown);
  g_object_unref(shown);
  return {};
}

void GtkNotifier::on_open_entry(GSimpleAction*, GVariant* link, gpointer self) {
  const auto& notifier = *static_cast<GtkNotifier*>(self);
  // GIO hands over only a parameter of the action's type, a string.
  if (link == nullptr || !notifier.open_link_) return;
  notifier.open_link_(g_variant_get_string(link, nullptr));
}

}  // namespace tavrin::host
