#include "host/shell/file_dialogs_gtk.h"

#include <string>

#include "common/ascii.h"

namespace tavrin::host {
namespace {

// GTK 3 matches filter patterns case-sensitively; "*.[oO][pP][mM][lL]"
// also catches FEEDS.OPML.
std::string any_case_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (const char c : extension) {
    if (common::is_ascii_alpha(c)) {
      pattern += '[';
      pattern += common::ascii_lower(c);
      pattern += common::ascii_upper(c);
      pattern += ']';
    } else {
      pattern += c;
    }
  }
  return pattern;
}

void add_filter(GtkFileChooser* chooser, const std::string& name,
                const std::vector<std::string>& patterns) {
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, name.c_str());
  for (const std::string& pattern : patterns) gtk_file_filter_add_pattern(filter, pattern.c_str());
  gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
}

// The request's filter first, so it is the one in effect, then "All files".
void add_filters(GtkFileChooser* chooser, const FileFilter& filter) {
  std::vector<std::string> patterns;
  for (const std::string& extension : filter.extensions) {
    patterns.push_back(any_case_pattern(extension));
  }
  add_filter(chooser, filter.name, patterns);
  add_filter(chooser, "All files", {"*"});
}

// The user's documents folder when it exists, else the home folder: a better
// start than the working directory, which GTK would use.
std::string default_save_folder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents != nullptr && g_file_test(documents, G_FILE_TEST_IS_DIR)) return documents;
  return g_get_home_dir();
}

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  DialogAnswer answer = std::move(*static_cast<DialogAnswer*>(data));
  std::expected<std::optional<std::filesystem::path>, std::string> chosen = std::nullopt;
  if (response == GTK_RESPONSE_ACCEPT) {
    if (char* name = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
      chosen = std::filesystem::path(name);
      g_free(name);
    } else {
      chosen = std::unexpected(std::string("the chosen file is not on this computer"));
    }
  }
  // The signal holds its own reference until this handler returns; dropping
  // ours lets the dialog (and `data`, through the handler's destroy notify) go.
  g_object_unref(dialog);
  answer(std::move(chosen));
}

// Shows `chooser` and answers through `answer` when the user is done. The
// dialog owns the answer until then.
void show(GtkFileChooserNative* chooser, DialogAnswer answer) {
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
  g_signal_connect_data(
      chooser, "response", G_CALLBACK(on_response), new DialogAnswer(std::move(answer)),
      [](gpointer data, GClosure*) { delete static_cast<DialogAnswer*>(data); },
      static_cast<GConnectFlags>(0));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
}

}  // namespace

void GtkFileDialogs::choose_file_to_open(const OpenDialogRequest& request,
                                         DialogAnswer answer) const {
  GtkWindow* parent = parent_();
  if (parent == nullptr) return answer(std::unexpected(std::string("the window is closed")));
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      request.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_local_only(files, TRUE);
  add_filters(files, request.filter);
  show(chooser, std::move(answer));
}

void GtkFileDialogs::choose_file_to_save(const SaveDialogRequest& request,
                                         DialogAnswer answer) const {
  GtkWindow* parent = parent_();
  if (parent == nullptr) return answer(std::unexpected(std::string("the window is closed")));
  GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
      request.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
  GtkFileChooser* files = GTK_FILE_CHOOSER(chooser);
  gtk_file_chooser_set_local_only(files, TRUE);
  gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
  gtk_file_chooser_set_current_folder(files, default_save_folder().c_str());
  gtk_file_chooser_set_current_name(files, request.suggested_name.c_str());
  add_filters(files, request.filter);
  show(chooser, std::move(answer));
}

}  // namespace tavrin::host
