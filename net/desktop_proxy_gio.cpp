#include <gio/gio.h>

#include <algorithm>
#include <thread>

#include "net/desktop_proxy.h"
#include "net/proxy_choice.h"

namespace tavrin::net {
namespace {

// One lookup, owned by the resolver thread from start to answer.
struct Lookup {
  std::string url;
  std::optional<std::chrono::steady_clock::time_point> deadline;
  std::function<void(DesktopProxy)> done;
  GCancellable* cancellable = nullptr;
  GSource* timer = nullptr;
  bool answered = false;  // done has run (the deadline may answer first)

  void answer(DesktopProxy result) {
    if (answered) return;
    answered = true;
    done(std::move(result));
  }
};

// The thread that talks to GIO: a main context of its own, so that the
// resolver's callbacks never need the window's loop or hold up a worker or
// the network loop. Created on first use and alive until the process exits.
GMainContext* resolver_context() {
  static GMainContext* const context = [] {
    GMainContext* created = g_main_context_new();
    std::thread([created] {
      g_main_context_push_thread_default(created);
      GMainLoop* loop = g_main_loop_new(created, FALSE);
      g_main_loop_run(loop);
    }).detach();
    return created;
  }();
  return context;
}

gboolean on_deadline(gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  // The resolver may not stop at once (a PAC script can be slow); the
  // request must not wait for it.
  lookup->answer(DesktopProxy{.proxy = {}, .timed_out = true});
  g_cancellable_cancel(lookup->cancellable);
  return G_SOURCE_REMOVE;
}

void on_answer(GObject* resolver, GAsyncResult* result, gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  GError* error = nullptr;
  gchar** proxies = g_proxy_resolver_lookup_finish(G_PROXY_RESOLVER(resolver), result, &error);
  DesktopProxy answer;
  for (gchar** proxy = proxies; proxy != nullptr && *proxy != nullptr; ++proxy) {
    if (std::optional<std::string> usable = curl_proxy(*proxy)) {
      answer.proxy = std::move(*usable);
      break;
    }
  }
  g_strfreev(proxies);
  g_clear_error(&error);
  lookup->answer(std::move(answer));
  if (lookup->timer != nullptr) {
    g_source_destroy(lookup->timer);
    g_source_unref(lookup->timer);
  }
  g_object_unref(lookup->cancellable);
  delete lookup;
}

gboolean start_lookup(gpointer data) {
  auto* lookup = static_cast<Lookup*>(data);
  lookup->cancellable = g_cancellable_new();
  if (lookup->deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(
        *lookup->deadline - std::chrono::steady_clock::now());
    lookup->timer = g_timeout_source_new(static_cast<guint>(std::max<int64_t>(0, left.count())));
    g_source_set_callback(lookup->timer, on_deadline, lookup, nullptr);
    g_source_attach(lookup->timer, g_main_context_get_thread_default());
  }
  g_proxy_resolver_lookup_async(g_proxy_resolver_get_default(), lookup->url.c_str(),
                                lookup->cancellable, on_answer, lookup);
  return G_SOURCE_REMOVE;
}

}  // namespace

void lookup_desktop_proxy(std::string url,
                          std::optional<std::chrono::steady_clock::time_point> deadline,
                          std::function<void(DesktopProxy)> done) {
  auto* lookup = new Lookup{std::move(url), deadline, std::move(done)};
  g_main_context_invoke_full(resolver_context(), G_PRIORITY_DEFAULT, start_lookup, lookup, nullptr);
}

}  // namespace tavrin::net
