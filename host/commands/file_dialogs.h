#pragma once

#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace tavrin::host {

// One named filter of file name extensions (matched in any letter case,
// without the dot); the dialogs offer it first, then "All files".
struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;
};

struct OpenDialogRequest {
  std::string title;
  FileFilter filter;
};

struct SaveDialogRequest {
  std::string title;
  std::string suggested_name;  // the name field's initial text: a name, no folders
  FileFilter filter;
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
