/*
 * Runs the import and export commands in two stages. The window thread shows the file dialog and
 * returns at once. A dialog error or a cancel replies straight away; a chosen path is moved to a
 * runtime worker, which reads or writes the file and then replies. `reply` is moved from the
 * dialog callback into the worker task, so it is called once, while `platform` is held only by
 * reference.
 */
#include "host/commands/file_commands.h"

#include <filesystem>
#include <utility>

#include <nlohmann/json.hpp>

#include "host/commands/base64.h"
#include "net/runtime.h"

namespace tavrin::host {
namespace {

namespace fs = std::filesystem;

FileFilter opml_filter() {
  return {std::string(kOpmlFilterName), {"opml", "xml"}};
}

std::string dialog_error(const std::string& error) {
  return "Failed to show file dialog: " + error;
}

common::CommandResult read_chosen_file(const Platform& platform, const fs::path& path) {
  // The cap makes a larger file fail with the platform's error text after the prefix, instead of
  // being read into memory.
  auto bytes = platform.read_file(path, kMaxImportBytes);
  if (!bytes) return std::unexpected("Failed to read file: " + bytes.error());
  // The bytes are base64-encoded and then wrapped as a JSON string, so a NUL or non-UTF-8 bytes
  // reach the page unchanged.
  return nlohmann::json(base64_encode(*bytes)).dump();
}

common::CommandResult write_chosen_file(const Platform& platform, const fs::path& chosen,
                                        std::string_view text) {
  auto written = platform.replace_file(chosen, text);
  if (!written) return std::unexpected("Failed to write file: " + written.error());
  // File names need not be UTF-8; the page gets a readable form of this one.
  return nlohmann::json(chosen.string())
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

// Only the whole names "." and ".." are refused, so "a..b" and the empty name pass; a "/", "\\" or
// ":" anywhere in the name refuses it.
bool is_base_name(std::string_view name) {
  return name != "." && name != ".." && name.find_first_of("/\\:") == std::string_view::npos;
}

void import_file(const Platform& platform, const FileDialogs& dialogs, common::Reply reply) {
  const OpenDialogRequest request{std::string(kImportDialogTitle), opml_filter()};
  dialogs.choose_file_to_open(request, [&platform, reply = std::move(reply)](auto chosen) mutable {
    if (!chosen) return reply(std::unexpected(dialog_error(chosen.error())));
    // A cancelled dialog answers the text null, which the page reads as JSON null; no worker is
    // started and nothing is read.
    if (!*chosen) return reply(std::string("null"));
    // The file work leaves the window thread; the path and the reply are moved into the worker
    // task, which is the only place that replies from here on.
    net::runtime().spawn([&platform, path = std::move(**chosen), reply = std::move(reply)] {
      reply(read_chosen_file(platform, path));
    });
  });
}

void export_file(const Platform& platform, const FileDialogs& dialogs, std::string suggested_name,
                 std::string text, common::Reply reply) {
  const SaveDialogRequest request{std::string(kExportDialogTitle), std::move(suggested_name),
                                  opml_filter()};
  dialogs.choose_file_to_save(
      request, [&platform, text = std::move(text), reply = std::move(reply)](auto chosen) mutable {
        if (!chosen) return reply(std::unexpected(dialog_error(chosen.error())));
        if (!*chosen) return reply(std::string("null"));
        net::runtime().spawn(
            [&platform, path = std::move(**chosen), text = std::move(text),
             reply = std::move(reply)] { reply(write_chosen_file(platform, path, text)); });
      });
}

}  // namespace tavrin::host
