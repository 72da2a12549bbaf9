/*
 * Runs the import and export file commands. Each asks the file dialogs for a path, then does the
 * file work as a task on the net runtime, outside the dialog's callback, and answers through
 * `reply`. Import answers the chosen file's bytes as a base64 JSON string; export replaces the
 * chosen file with `text` and answers the chosen path as a JSON string. A dismissed dialog answers
 * the JSON text null, and a dialog failure answers an error prefixed with "Failed to show file
 * dialog".
 */
#include "host/file_commands.h"

#include <sys/stat.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <utility>

#include "host/base64.h"
#include "host/file_io.h"
#include "net/runtime.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

// Used only when the target does not exist yet; an existing file keeps its own permission bits.
constexpr mode_t new_file_mode = 0644;

std::string dialog_error(const std::string& error) {
  return "Failed to show file dialog: " + error;
}

CommandResult read_chosen_file(const fs::path& path) {
  auto bytes = read_whole_file(path, max_import_bytes);
  if (!bytes) return std::unexpected("Failed to read file: " + bytes.error());
  // Base64 lets any bytes, including ones that are not UTF-8, travel inside a JSON string.
  return nlohmann::json(base64_encode(*bytes)).dump();
}

CommandResult write_chosen_file(const fs::path& chosen, std::string_view text) {
  // Renaming over a symbolic link would replace the link itself, so write
  // where it points.
  fs::path target = chosen;
  std::error_code resolve_error;
  // canonical fails when the file does not exist yet; the chosen path is then written as it is.
  if (fs::path resolved = fs::canonical(chosen, resolve_error); !resolve_error) target = resolved;
  mode_t mode = new_file_mode;
  if (struct stat existing{}; ::stat(target.c_str(), &existing) == 0) {
    // The low twelve bits keep the permission, setuid, setgid and sticky bits, not the file type.
    mode = existing.st_mode & 07777;
  }
  auto written = replace_file(target, text, mode);
  if (!written) return std::unexpected("Failed to write file: " + written.error());
  // File names need not be UTF-8; the page gets a readable form of this one.
  return nlohmann::json(chosen.string())
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

void import_file(const FileDialogs& dialogs, OpenDialogRequest request, Reply reply) {
  // `chosen` is an error, an empty optional for a dismissed dialog, or the path; the lambda is
  // mutable so `reply` can be moved on into the spawned task.
  dialogs.choose_file_to_open(request, [reply = std::move(reply)](auto chosen) mutable {
    if (!chosen) return reply(std::unexpected(dialog_error(chosen.error())));
    if (!*chosen) return reply(std::string("null"));
    net::runtime().spawn(
        [path = std::move(**chosen), reply = std::move(reply)] { reply(read_chosen_file(path)); });
  });
}

void export_file(const FileDialogs& dialogs, SaveDialogRequest request, std::string text,
                 Reply reply) {
  dialogs.choose_file_to_save(
      request, [text = std::move(text), reply = std::move(reply)](auto chosen) mutable {
        if (!chosen) return reply(std::unexpected(dialog_error(chosen.error())));
        if (!*chosen) return reply(std::string("null"));
        net::runtime().spawn([path = std::move(**chosen), text = std::move(text),
                              reply = std::move(reply)] { reply(write_chosen_file(path, text)); });
      });
}

}  // namespace tavrin::host
