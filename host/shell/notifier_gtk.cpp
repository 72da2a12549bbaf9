#include "host/shell/notifier_gtk.h"

namespace tavrin::host {
namespace {

constexpr char kOpenEntryAction[] = "open-entry";
constexpr char kOpenEntryDetailed[] = "app.open-entry";
constexpr char kShowWindowAction[] = "show-window";
constexpr char kShowWindowDetailed[] = "app.show-window";

// The desktop's own notification service; where it runs, GIO sends to it.
constexpr char kDesktopNotifications[] = "org.gtk.Notifications";

}  // namespace

GtkNotifier::GtkNotifier(GApplication* app) : app_(app) {
  GSimpleAction* open = g_simple_action_new(kOpenEntryAction, G_VARIANT_TYPE_STRING);
  g_signal_connect(open, "activate", G_CALLBACK(on_open_entry), this);
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(open));
  g_object_unref(open);
  // A click on the notification itself activates the application, as a
  // second start does, whichever notification server shows it.
  GSimpleAction* show = g_simple_action_new(kShowWindowAction, nullptr);
  g_signal_connect(show, "activate",
                   G_CALLBACK(+[](GSimpleAction*, GVariant*, gpointer application) {
                     g_application_activate(G_APPLICATION(application));
                   }),
                   app_);
  g_action_map_add_action(G_ACTION_MAP(app_), G_ACTION(show));
  g_object_unref(show);
}

GtkNotifier::~GtkNotifier() {
  g_action_map_remove_action(G_ACTION_MAP(app_), kOpenEntryAction);
  g_action_map_remove_action(G_ACTION_MAP(app_), kShowWindowAction);
}

std::expected<void, std::string> GtkNotifier::show(const Notification& notification) const {
  if (!g_application_get_is_registered(app_)) {
    return std::unexpected(std::string("the application is not running yet"));
  }
  GNotification* shown = g_notification_new(notification.title.c_str());
  g_notification_set_default_action(shown, kShowWindowDetailed);
  if (!notification.body.empty()) {
    if (body_is_read_as_markup()) {
      gchar* text = g_markup_escape_text(notification.body.c_str(), -1);
      g_notification_set_body(shown, text);
      g_free(text);
    } else {
      g_notification_set_body(shown, notification.body.c_str());
    }
  }
  if (!notification.link.empty()) {
    g_notification_add_button_with_target_value(shown, "Open", kOpenEntryDetailed,
                                                g_variant_new_string(notification.link.c_str()));
  }
  // No id: each notification stands on its own rather than replacing the last.
  g_application_send_notification(app_, nullptr, shown);
  g_object_unref(shown);
  return {};
}

// Without the desktop's own service, GIO hands the body unchanged to a
// freedesktop.org notification server, which may read it as markup: links,
// pictures from anywhere. The body holds feed text, which must stay text.
// GIO picks its way once, at the first notification, and so does this.
bool GtkNotifier::body_is_read_as_markup() const {
  if (markup_body_) return *markup_body_;
  bool desktop_service = false;
  if (GDBusConnection* bus = g_application_get_dbus_connection(app_)) {
    GVariant* owned = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", g_variant_new("(s)", kDesktopNotifications), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (owned != nullptr) {
      g_variant_get(owned, "(b)", &desktop_service);
      g_variant_unref(owned);
    }
  }
  markup_body_ = !desktop_service;
  return *markup_body_;
}

void GtkNotifier::on_open_entry(GSimpleAction*, GVariant* link, gpointer self) {
  const auto& notifier = *static_cast<GtkNotifier*>(self);
  // GIO hands over only a parameter of the action's type, a string.
  if (link == nullptr || !notifier.open_link_) return;
  notifier.open_link_(g_variant_get_string(link, nullptr));
}

}  // namespace tavrin::host
