#pragma once

#include <gtk/gtk.h>

#include "common/log_sink.h"
#include "host/platform/platform.h"
#include "host/shell/config.h"
#include "host/shell/window_state.h"

namespace tavrin::host {

// Opens the main window as the user left it and keeps its state for the next
// start, in the host's state file (host/store/window_state_file.h). Main
// thread only; `platform` and `log` must outlive it.
class WindowStateKeeper {
 public:
  WindowStateKeeper(const Platform& platform, const common::LogSink& log)
      : platform_(platform), log_(log) {}

  // Before `window` is shown: gives it the size (and maximised state) it was
  // left with, within `config`'s minimum and the screen, and follows its
  // changes from then on.
  void restore(GtkWindow* window, const WindowConfig& config);

  // Writes the state of the window last restored; call while it still
  // exists. A failure is logged: the next start opens at the usual size.
  void keep();

 private:
  static void on_size_allocate(GtkWidget* window, GdkRectangle*, gpointer self);
  static gboolean on_window_state(GtkWidget*, GdkEventWindowState* event, gpointer self);

  const Platform& platform_;
  const common::LogSink& log_;
  // The size to restore is the one the window had when last not maximised,
  // so a maximised window comes back maximised over its old size.
  WindowState state_;
};

}  // namespace tavrin::host
