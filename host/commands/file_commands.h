#pragma once

#include <cstddef>
#include <string>

#include "common/reply.h"
#include "host/commands/file_dialogs.h"
#include "host/platform/platform.h"

namespace tavrin::host {

// The two commands behind importing and exporting a file the user picks in
// the desktop's own dialog. Call them on the window thread: they show the
// dialog and return at once; the file work runs on a runtime worker once the
// user has chosen, and `reply` is called exactly once (never when the app
// ends with the dialog open). `platform` and `dialogs` must outlive the
// dialog and the file work.

// A file bigger than this is refused rather than read into memory: no
// subscription list comes near it.
inline constexpr std::size_t kMaxImportBytes = 32 * 1024 * 1024;

// import_file: the chosen file's bytes as base64 text (a JSON string), or
// JSON null when the user cancels. The bytes travel undecoded because the
// file may name its own encoding (an XML declaration), which only the page's
// reader understands. Errors begin "Failed to show file dialog: " or
// "Failed to read file: ", followed by the OS's description.
void import_file(const Platform& platform, const FileDialogs& dialogs, OpenDialogRequest request,
                 common::Reply reply);

// export_file: writes `text` as it is (UTF-8) to the chosen path and answers
// that path (a JSON string), or JSON null when the user cancels. The file is
// replaced atomically, like the app data: it holds either its old content or
// all of `text`. A replaced file keeps its permissions, and a symbolic link
// keeps pointing where it did. Errors
// begin "Failed to show file dialog: " or "Failed to write file: ".
void export_file(const Platform& platform, const FileDialogs& dialogs, SaveDialogRequest request,
                 std::string text, common::Reply reply);

}  // namespace tavrin::host
