#pragma once

#include <cstddef>
#include <string>
#include <string_view>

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

// The dialogs' titles and filter are the host's own: the page names neither,
// so it cannot dress a dialog up as something else.
inline constexpr std::string_view kImportDialogTitle = "Import OPML";
inline constexpr std::string_view kExportDialogTitle = "Export OPML";
inline constexpr std::string_view kOpmlFilterName = "OPML and XML files";

// Whether `name` is a file name without folders, as the page may suggest
// one for export_file: no "/" or backslash (a folder separator on Windows), no ":"
// (a drive on Windows), and neither "." nor "..". A name with folders would
// let the page choose where the file goes.
bool is_base_name(std::string_view name);

// import_file: the chosen file's bytes as base64 text (a JSON string), or
// JSON null when the user cancels. The bytes travel undecoded because the
// file may name its own encoding (an XML declaration), which only the page's
// reader understands. Errors begin "Failed to show file dialog: " or
// "Failed to read file: ", followed by the OS's description.
void import_file(const Platform& platform, const FileDialogs& dialogs, common::Reply reply);

// export_file: writes `text` as it is (UTF-8) to the path the user chose,
// starting from `suggested_name` (is_base_name must hold), and answers that
// path (a JSON string), or JSON null when the user cancels. The file is
// replaced atomically, like the app data: it holds either its old content or
// all of `text`. A replaced file keeps its permissions, and a symbolic link
// keeps pointing where it did. Errors begin "Failed to show file dialog: " or
// "Failed to write file: ".
void export_file(const Platform& platform, const FileDialogs& dialogs, std::string suggested_name,
                 std::string text, common::Reply reply);

}  // namespace tavrin::host
