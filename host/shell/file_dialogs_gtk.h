#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <utility>

#include "host/commands/file_dialogs.h"

namespace tavrin::host {

// GTK's native file chooser: the desktop portal's dialog where a portal
// runs, GTK's own dialog otherwise. `parent` names the window the dialogs are
// modal to; while it answers null (no window yet, or closing) no dialog is
// shown and the call fails.
class GtkFileDialogs final : public FileDialogs {
 public:
  explicit GtkFileDialogs(std::function<GtkWindow*()> parent) : parent_(std::move(parent)) {}

  void choose_file_to_open(const OpenDialogRequest& request, DialogAnswer answer) const override;
  void choose_file_to_save(const SaveDialogRequest& request, DialogAnswer answer) const override;

 private:
  std::function<GtkWindow*()> parent_;
};

}  // namespace tavrin::host
