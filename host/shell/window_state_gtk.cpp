#include "host/shell/window_state_gtk.h"

#include <optional>
#include <string>

#include "host/store/window_state_file.h"

namespace tavrin::host {
namespace {

// The usable part of the screen the window opens on: the primary monitor
// (the first one where none is marked), less panels and docks.
std::optional<ScreenArea> screen_area() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  if (monitor == nullptr) monitor = gdk_display_get_monitor(display, 0);
  if (monitor == nullptr) return std::nullopt;
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  if (area.width <= 0 || area.height <= 0) return std::nullopt;
  return ScreenArea{area.width, area.height};
}

}  // namespace

void WindowStateKeeper::restore(GtkWindow* window, const WindowConfig& config) {
  const std::optional<std::string> stored = read_window_state_file(platform_);
  state_ = window_state_to_open(stored, config, screen_area());
  gtk_window_set_default_size(window, state_.width, state_.height);
  if (state_.maximized) gtk_window_maximize(window);
  g_signal_connect(window, "size-allocate", G_CALLBACK(on_size_allocate), this);
  g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), this);
}

void WindowStateKeeper::keep() {
  if (auto written = write_window_state_file(platform_, window_state_text(state_)); !written) {
    log_.write_line("window size not kept: " + written.error());
  }
}

void WindowStateKeeper::on_size_allocate(GtkWidget* window, GdkRectangle*, gpointer self) {
  auto& keeper = *static_cast<WindowStateKeeper*>(self);
  // A maximised, full-screen or tiled size is the screen's, not the user's.
  constexpr int kScreenSized =
      GDK_WINDOW_STATE_MAXIMIZED | GDK_WINDOW_STATE_FULLSCREEN | GDK_WINDOW_STATE_TILED;
  GdkWindow* shown = gtk_widget_get_window(window);
  if (shown != nullptr && (gdk_window_get_state(shown) & kScreenSized) != 0) return;
  gtk_window_get_size(GTK_WINDOW(window), &keeper.state_.width, &keeper.state_.height);
}

gboolean WindowStateKeeper::on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self) {
  auto& keeper = *static_cast<WindowStateKeeper*>(self);
  keeper.state_.maximized = (event->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
  return FALSE;  // GTK's own handling goes on
}

}  // namespace tavrin::host
