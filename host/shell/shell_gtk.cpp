// The window shell on Linux: a GTK 3 window holding a WebKitGTK view.
//
// Safe form, because the page shows text from the internet: the view never
// leaves the app origin (other navigations and new windows are refused; links
// open in the browser through open_url), only pages on the app origin are
// answered, every page response carries a strict Content-Security-Policy,
// no cookie is ever kept, and the inspector and default context menu are left
// out unless the build enables developer tools. A web process that ends is
// replaced by reloading the page (CrashPolicy says when to stop).
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "host/shell/app_origin.h"
#include "host/shell/crash_notice_gtk.h"
#include "host/shell/crash_policy.h"
#include "host/shell/file_dialogs_gtk.h"
#include "host/shell/notifier_gtk.h"
#include "host/shell/page_calls.h"
#include "host/shell/page_policy.h"
#include "host/shell/shell.h"
#include "host/shell/window_state_gtk.h"

namespace tavrin::host {
namespace {

// Longest time WebKit takes to put a local storage change on disk, with margin.
constexpr guint kStorageWriteDelayMs = 1000;

#ifdef TAVRIN_DEVTOOLS
constexpr bool kDeveloperTools = true;
#else
constexpr bool kDeveloperTools = false;
#endif

// One page call waiting for its answer. Touched only on the main thread: the
// deleter of its shared owner sends it there.
struct PendingAnswer {
  WebKitScriptMessageReply* reply;
  JSCContext* context;
  GWeakRef view;  // cleared when the view is destroyed; the answer is dropped then
  bool answered = false;

  PendingAnswer(WebKitScriptMessageReply* r, JSCContext* c, WebKitWebView* v)
      : reply(webkit_script_message_reply_ref(r)), context(JSC_CONTEXT(g_object_ref(c))) {
    g_weak_ref_init(&view, v);
  }
  ~PendingAnswer() {
    g_weak_ref_clear(&view);
    g_object_unref(context);
    webkit_script_message_reply_unref(reply);
  }
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;
};

// Runs `work` on the main thread: at once when called there (the sync
// commands answer inside the dispatch), else from the main loop.
template <typename Work>
void on_main_thread(Work work) {
  auto* task = new Work(std::move(work));
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        (*static_cast<Work*>(data))();
        return G_SOURCE_REMOVE;
      },
      task, [](gpointer data) { delete static_cast<Work*>(data); });
}

// The answer object the bridge script unwraps: {ok: the result's JSON text}
// or {error: text}. The result travels as one string that the page parses
// once: rebuilding it here as a value tree, only for WebKit to serialise that
// again, cost about 140 µs per feed record and lost the order of the keys.
// Both keys hold plain strings and the script only ever parses the one under
// "ok", so a result can only land as a result, never as an error or as script.
JSCValue* answer_value(JSCContext* context, const common::CommandResult& result) {
  const std::string_view key = result.has_value() ? kAnswerOkKey : kAnswerErrorKey;
  const std::string& text = result.has_value() ? *result : result.error();
  // Copied into the string value at once, so the bytes need not outlive it.
  GBytes* bytes = g_bytes_new_static(text.data(), text.size());
  JSCValue* string = jsc_value_new_string_from_bytes(context, bytes);
  g_bytes_unref(bytes);
  JSCValue* envelope = jsc_value_new_object(context, nullptr, nullptr);
  jsc_value_object_set_property(envelope, std::string(key).c_str(), string);
  g_object_unref(string);
  return envelope;
}

void answer(PendingAnswer& pending, const common::CommandResult& result) {
  if (pending.answered) return;
  pending.answered = true;
  WebKitWebView* view = WEBKIT_WEB_VIEW(g_weak_ref_get(&pending.view));
  if (view == nullptr) return;  // window gone; nobody waits
  JSCValue* value = answer_value(pending.context, result);
  webkit_script_message_reply_return_value(pending.reply, value);
  g_object_unref(value);
  g_object_unref(view);
}

GdkPixbuf* load_png(std::span<const unsigned char> png) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return nullptr;
  GdkPixbuf* image = nullptr;
  if (gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    image = gdk_pixbuf_loader_get_pixbuf(loader);
    if (image != nullptr) g_object_ref(image);
  }
  g_object_unref(loader);
  return image;
}

class GtkShell final : public Shell {
 public:
  GtkShell(const Platform& platform, const common::LogSink& log, ShellOptions options,
           bool software_only)
      : platform_(platform),
        log_(log),
        options_(options),
        software_only_(software_only),
        app_(gtk_application_new(TAVRIN_APP_ID, G_APPLICATION_DEFAULT_FLAGS), g_object_unref),
        notifier_(G_APPLICATION(app_.get())),
        window_state_(platform, log) {
    g_signal_connect(app_.get(), "activate", G_CALLBACK(on_activate), this);
  }

  void set_command_handler(CommandHandler handler) override { handler_ = std::move(handler); }

  void set_link_handler(std::function<void(std::string)> handler) override {
    notifier_.set_link_handler(std::move(handler));
  }

  std::expected<void, std::string> run(BakedConfig config) override;

  const FileDialogs& file_dialogs() const override { return dialogs_; }

  const Notifier& notifier() const override { return notifier_; }

 private:
  // Every start of the program, this one's first: the window comes to the
  // front, or opens when there is none (also while the last one is closing).
  static void on_activate(GApplication*, gpointer self);
  std::expected<void, std::string> open_main_window();
  WebKitWebContext* make_context();
  WebKitUserContentManager* make_content_manager();
  void serve(WebKitURISchemeRequest* request);
  void handle_call(JSCValue* message, WebKitScriptMessageReply* reply);

  static void on_scheme_request(WebKitURISchemeRequest* request, gpointer self);
  static gboolean on_page_call(WebKitUserContentManager*, JSCValue* message,
                               WebKitScriptMessageReply* reply, gpointer self);
  static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                   WebKitPolicyDecisionType type, gpointer);
  static gboolean on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                  WebKitHitTestResult*, gpointer) {
    return TRUE;  // handled: no menu
  }
  static void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                    gpointer self);
  static void on_web_process_terminated(WebKitWebView*, WebKitWebProcessTerminationReason reason,
                                        gpointer self) {
    static_cast<GtkShell*>(self)->recover(reason);
  }

  // Reloads the page after its web process ended, or puts the crash notice
  // in the view's place; reload_page() puts the view back.
  void recover(WebKitWebProcessTerminationReason reason);
  void reload_page();

  // Ends the app: the window goes at once, the process a moment later unless
  // another start opens the window again meanwhile.
  void close_window();
  static gboolean on_delete(GtkWidget*, GdkEvent*, gpointer self) {
    static_cast<GtkShell*>(self)->close_window();
    return TRUE;  // handled: close_window destroys the window itself
  }
  static void on_view_close(WebKitWebView*, gpointer self) {
    static_cast<GtkShell*>(self)->close_window();
  }

  const Platform& platform_;
  const common::LogSink& log_;
  CommandHandler handler_;
  BakedConfig config_;
  const ShellOptions options_;
  bool software_only_;  // see Platform::can_render_with_gpu()
  bool closing_ = false;
  std::optional<std::string> open_error_;  // why the window could not be opened
  std::unique_ptr<GtkApplication, decltype(&g_object_unref)> app_;
  GtkNotifier notifier_;  // after app_, which it uses until it goes
  WindowStateKeeper window_state_;
  // One web context for every window the run opens: a second context on the
  // same profile folders would compete with the first for them.
  WebKitWebContext* context_ = nullptr;
  // Owned by GTK once shown; null once close_window() has destroyed them.
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  // Shown in the view's place, which holds a reference of ours meanwhile.
  GtkWidget* crash_notice_ = nullptr;
  CrashPolicy crash_policy_;
  GtkFileDialogs dialogs_{[this] { return window_ != nullptr ? GTK_WINDOW(window_) : nullptr; }};
};

WebKitWebContext* GtkShell::make_context() {
  WebKitWebsiteDataManager* data = nullptr;
  if (const auto profile = platform_.web_profile_dir()) {
    data = webkit_website_data_manager_new("base-data-directory", profile->c_str(),
                                           "base-cache-directory", (*profile / "cache").c_str(),
                                           nullptr);
  } else {
    // The page still works; the theme choice is not kept past this run.
    log_.write_line("web profile unavailable (" + profile.error() +
                    "); local storage will not persist");
    data = webkit_website_data_manager_new_ephemeral();
  }
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  g_object_unref(data);
  // The page needs none, and a feed's pictures would otherwise set them.
  webkit_cookie_manager_set_accept_policy(webkit_web_context_get_cookie_manager(context),
                                          WEBKIT_COOKIE_POLICY_ACCEPT_NEVER);
  // One document for the whole run: no back/forward or page caches needed.
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, std::string(kAppScheme).c_str(),
                                         on_scheme_request, this, nullptr);
  // Only a run that WebKitWebDriver launched may hand the view to a session.
  if (options_.automation_allowed) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), this);
  }
  return context;
}

WebKitUserContentManager* GtkShell::make_content_manager() {
  WebKitUserContentManager* manager = webkit_user_content_manager_new();
  const std::string allowed = std::string(kAppOrigin) + "/*";
  const char* const allow_list[] = {allowed.c_str(), nullptr};
  WebKitUserScript* script = webkit_user_script_new(
      std::string(kPageBridgeScript).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
  webkit_user_content_manager_add_script(manager, script);
  webkit_user_script_unref(script);
  const std::string handler(kPageCallHandler);
  g_signal_connect(manager, ("script-message-with-reply-received::" + handler).c_str(),
                   G_CALLBACK(on_page_call), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(manager, handler.c_str(),
                                                                         nullptr);
  return manager;
}

std::expected<void, std::string> GtkShell::run(BakedConfig config) {
  config_ = std::move(config);
  g_set_application_name(std::string(config_.product_name).c_str());
  // The program reads no command line, so it hands none on.
  g_application_run(G_APPLICATION(app_.get()), 0, nullptr);
  if (open_error_) return std::unexpected(*open_error_);
  return {};
}

void GtkShell::on_activate(GApplication* app, gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  if (shell->window_ != nullptr) {
    gtk_window_present(GTK_WINDOW(shell->window_));
    return;
  }
  if (auto opened = shell->open_main_window(); !opened) {
    shell->open_error_ = opened.error();
    g_application_quit(app);
  }
}

std::expected<void, std::string> GtkShell::open_main_window() {
  const WindowConfig& main = config_.main_window();
  if (context_ == nullptr) context_ = make_context();
  WebKitWebContext* context = context_;
  WebKitUserContentManager* content = make_content_manager();
  WebKitSettings* settings = webkit_settings_new_with_settings(
      "enable-developer-extras", kDeveloperTools, "javascript-can-open-windows-automatically",
      FALSE, nullptr);
  if (software_only_) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }
  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                       "user-content-manager", content, "settings", settings,
                                       "is-controlled-by-automation",
                                       webkit_web_context_is_automation_allowed(context), nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  if (view_ == nullptr) return std::unexpected(std::string("the web view could not be created"));

  g_signal_connect(view_, "decide-policy", G_CALLBACK(on_decide_policy), nullptr);
  g_signal_connect(view_, "web-process-terminated", G_CALLBACK(on_web_process_terminated), this);
  if (!kDeveloperTools) {
    g_signal_connect(view_, "context-menu", G_CALLBACK(on_context_menu), nullptr);
  }

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  closing_ = false;
  gtk_window_set_application(GTK_WINDOW(window_), app_.get());
  gtk_window_set_title(GTK_WINDOW(window_), std::string(main.title).c_str());
  window_state_.restore(GTK_WINDOW(window_), main);
  GdkGeometry limits{};
  limits.min_width = main.min_width;
  limits.min_height = main.min_height;
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &limits, GDK_HINT_MIN_SIZE);
  if (GdkPixbuf* icon = load_png(config_.icon_png)) {
    gtk_window_set_icon(GTK_WINDOW(window_), icon);
    g_object_unref(icon);
  }
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // Closing the window ends the app; so does the view asking to close, which
  // is how a WebDriver session ends.
  g_signal_connect(window_, "delete-event", G_CALLBACK(on_delete), this);
  g_signal_connect(view_, "close", G_CALLBACK(on_view_close), this);

  const std::string start = std::string(kAppStartUri) + std::string(main.page).substr(1);
  webkit_web_view_load_uri(view_, start.c_str());
  gtk_widget_show_all(window_);
  gtk_window_present(GTK_WINDOW(window_));
  gtk_widget_grab_focus(GTK_WIDGET(view_));
  return {};
}

void GtkShell::close_window() {
  if (closing_) return;
  closing_ = true;
  window_state_.keep();
  if (crash_notice_ != nullptr) {  // the view is out of the window
    gtk_widget_destroy(GTK_WIDGET(view_));
    g_object_unref(view_);
  }
  // WebKit writes local storage to disk up to half a second after the page
  // changed it, from a helper process that dies with the app. So the window
  // goes at once and the app a moment later, keeping the last theme choice:
  // the application runs on while held, though it has no window.
  g_application_hold(G_APPLICATION(app_.get()));
  gtk_widget_destroy(window_);  // and the view with it: the page is gone
  window_ = nullptr;
  view_ = nullptr;
  crash_notice_ = nullptr;  // went with the window, if shown
  g_timeout_add(
      kStorageWriteDelayMs,
      +[](gpointer app) {
        g_application_release(G_APPLICATION(app));
        return G_SOURCE_REMOVE;
      },
      app_.get());
}

void GtkShell::recover(WebKitWebProcessTerminationReason webkit_reason) {
  if (closing_ || crash_notice_ != nullptr) return;
  const WebProcessEnd reason =
      webkit_reason == WEBKIT_WEB_PROCESS_EXCEEDED_MEMORY_LIMIT ? WebProcessEnd::kOutOfMemory
      : webkit_reason == WEBKIT_WEB_PROCESS_TERMINATED_BY_API   ? WebProcessEnd::kEndedByTheApp
                                                                : WebProcessEnd::kCrashed;
  const CrashPolicy::Action action = crash_policy_.on_end(CrashPolicy::Clock::now());
  log_.write_line(crash_log_line(reason, action));
  if (action == CrashPolicy::Action::kReload) {
    webkit_web_view_reload(view_);
    return;
  }
  g_object_ref(view_);
  gtk_container_remove(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  crash_notice_ = make_crash_notice(crash_message(reason), [this] { reload_page(); });
  gtk_container_add(GTK_CONTAINER(window_), crash_notice_);
  gtk_widget_show_all(crash_notice_);
}

void GtkShell::reload_page() {
  if (closing_ || crash_notice_ == nullptr) return;
  gtk_container_remove(GTK_CONTAINER(window_), crash_notice_);  // destroys it
  crash_notice_ = nullptr;
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  g_object_unref(view_);
  crash_policy_.forget();
  webkit_web_view_reload(view_);
  gtk_widget_grab_focus(GTK_WIDGET(view_));
}

void GtkShell::serve(WebKitURISchemeRequest* request) {
  const Asset* asset = is_app_origin_uri(webkit_uri_scheme_request_get_uri(request))
                           ? find_asset(config_.assets, webkit_uri_scheme_request_get_path(request))
                           : nullptr;
  auto content =
      asset != nullptr ? decompress(*asset) : std::unexpected(std::string("not on the app origin"));
  if (!content) {
    GError* error = g_error_new_literal(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, content.error().c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  auto* body = new std::string(std::move(*content));
  GBytes* bytes = g_bytes_new_with_free_func(
      body->data(), body->size(), [](gpointer data) { delete static_cast<std::string*>(data); },
      body);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response =
      webkit_uri_scheme_response_new(stream, static_cast<gint64>(g_bytes_get_size(bytes)));
  webkit_uri_scheme_response_set_content_type(response, std::string(asset->content_type).c_str());
  webkit_uri_scheme_response_set_status(response, 200, nullptr);
  SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
  soup_message_headers_append(headers, "Content-Security-Policy",
                              std::string(kContentSecurityPolicy).c_str());
  webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

void GtkShell::handle_call(JSCValue* message, WebKitScriptMessageReply* reply) {
  auto pending = std::shared_ptr<PendingAnswer>(
      new PendingAnswer(reply, jsc_value_get_context(message), view_),
      [](PendingAnswer* done) { on_main_thread([done] { delete done; }); });

  const char* uri = webkit_web_view_get_uri(view_);
  if (uri == nullptr || !is_app_origin_uri(uri)) {
    answer(*pending, std::unexpected(std::string("host calls are only answered for the app")));
    return;
  }
  // The injected script sends each call as text; anything else is not one of
  // its calls. Only the name is read here: the arguments are parsed where
  // the command runs, so a large one never holds up the window.
  char* text = jsc_value_is_string(message) ? jsc_value_to_string(message) : nullptr;
  auto call = read_page_call(text != nullptr ? text : "");
  g_free(text);
  if (!call) {
    answer(*pending, std::unexpected(call.error()));
    return;
  }
  const bool handled =
      handler_ &&
      handler_(call->command, std::move(call->args), [pending](common::CommandResult result) {
        on_main_thread([pending, result = std::move(result)] { answer(*pending, result); });
      });
  if (!handled) answer(*pending, std::unexpected(command_not_found(call->command)));
}

void GtkShell::on_scheme_request(WebKitURISchemeRequest* request, gpointer self) {
  static_cast<GtkShell*>(self)->serve(request);
}

gboolean GtkShell::on_page_call(WebKitUserContentManager*, JSCValue* message,
                                WebKitScriptMessageReply* reply, gpointer self) {
  static_cast<GtkShell*>(self)->handle_call(message, reply);
  return TRUE;
}

gboolean GtkShell::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                    WebKitPolicyDecisionType type, gpointer) {
  switch (type) {
    case WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION: {
      WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
          WEBKIT_NAVIGATION_POLICY_DECISION(decision));
      const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
      if (uri != nullptr && is_app_origin_uri(uri)) {
        webkit_policy_decision_use(decision);
      } else {
        webkit_policy_decision_ignore(decision);
      }
      return TRUE;
    }
    case WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION:
      webkit_policy_decision_ignore(decision);
      return TRUE;
    default:
      return FALSE;
  }
}

void GtkShell::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session,
                                     gpointer self) {
  auto* shell = static_cast<GtkShell*>(self);
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, std::string(shell->config_.product_name).c_str());
  unsigned major = 0, minor = 0, micro = 0;
  std::sscanf(std::string(shell->config_.version).c_str(), "%u.%u.%u", &major, &minor, &micro);
  webkit_application_info_set_version(info, major, minor, micro);
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  // The session drives the one main view; it never gets a window of its own.
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer data) {
                     return static_cast<GtkShell*>(data)->view_;
                   }),
                   shell);
}

}  // namespace

std::expected<std::unique_ptr<Shell>, std::string> make_native_shell(const Platform& platform,
                                                                     const common::LogSink& log,
                                                                     ShellOptions options) {
  // Names the window's class after the app so desktops match the window to
  // its .desktop entry.
  g_set_prgname(TAVRIN_APP_ID);
  // Without a GPU the view paints without OpenGL, and GTK itself draws
  // nothing with it; left alone, GTK still loads Mesa's software renderer
  // (with LLVM) at start-up to choose its window visuals. A user's own
  // choice for the variable stands.
  const bool software_only = !platform.can_render_with_gpu();
  if (software_only) g_setenv("GDK_GL", "disable", FALSE);
  if (!gtk_init_check(nullptr, nullptr)) {
    return std::unexpected(std::string("cannot open the display"));
  }
  gdk_set_program_class(TAVRIN_APP_ID);
  return std::make_unique<GtkShell>(platform, log, options, software_only);
}

}  // namespace tavrin::host
