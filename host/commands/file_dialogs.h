#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::host {

// What the open dialog offers: one named filter of file name extensions
// (matched in any letter case, without the dot), followed by "All files".
struct OpenDialogRequest {
  std::string title;
  std::string filter_name;
  std::vector<std::string> extensions;
};

struct SaveDialogRequest {
  std::string title;
  std::string suggested_name;  // the name field's initial text
};

// The chosen path, nullopt when the user cancelled, or why no dialog could be
// shown.
using DialogAnswer =
    std::function<void(std::expected<std::optional<std::filesystem::path>, std::string>)>;

// The desktop's own file dialogs, modal to the main window. One
// implementation per toolkit (file_dialogs_gtk.cpp; the common item dialog
// on Windows); tests substitute their own. Call on the window thread: each
// call returns at once, with the dialog still open, and `answer` runs later on
// the window thread, exactly once unless the app ends first. The window keeps
// handling events meanwhile.
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;

  // Asks for an existing file to read.
  virtual void choose_file_to_open(const OpenDialogRequest& request, DialogAnswer answer) const = 0;

  // Asks for a path to write; the dialog itself confirms replacing an
  // existing file.
  virtual void choose_file_to_save(const SaveDialogRequest& request, DialogAnswer answer) const = 0;
};

}  // namespace tavrin::host
