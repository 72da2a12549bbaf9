#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

namespace tavrin::host {

// The message that stands in for the page once the shell stops reloading
// it: `text` and a "Reload" button (focused, so Enter reloads), centred.
// `on_reload` runs on the main thread when the button is pressed; the widget
// owns it. Returns a floating widget for the caller to add to the window.
GtkWidget* make_crash_notice(const std::string& text, std::function<void()> on_reload);

}  // namespace tavrin::host
