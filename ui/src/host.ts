// The page's one door to the native host. The host injects
// `window.__TAVRIN__.invoke`, which sends each call to the host as one JSON
// text and resolves with the command's JSON result or rejects with the host's
// error string (or an Error when the bridge itself fails). Arguments JSON
// cannot carry as they are (a cycle, a BigInt, a function, undefined) are
// refused there with the host's argument error; the type below keeps the
// page's own calls to what JSON carries. Every other module calls the host
// through `invoke` below, so tests replace this module and nothing else.

/** A value JSON carries as it is. */
export type JsonValue =
  | string
  | number
  | boolean
  | null
  | readonly JsonValue[]
  | { readonly [key: string]: JsonValue };

// The host's commands; a host test checks that this list is exactly the
// bridge's command table (host/commands/bridge.cpp).
export type HostCommand =
  | "load_app_data"
  | "save_app_data"
  | "keep_unreadable_app_data"
  | "fetch_rss_feed"
  | "fetch_market_quotes"
  | "open_url"
  | "import_file"
  | "export_file"
  | "discover_feeds"
  | "fetch_article"
  | "show_notification"
  | "store_entries"
  | "load_entries"
  | "search_entries"
  | "set_entry_state"
  | "saved_entries"
  | "forget_feed_entries"
  | "store_article"
  | "load_article";

declare global {
  interface Window {
    __TAVRIN__?: {
      invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
    };
  }
}

/** Calls a host command and hands back the bridge's pending result unchanged. */
export function invoke<T = unknown>(
  command: HostCommand,
  args: Record<string, JsonValue> = {},
): Promise<T> {
  const bridge = window.__TAVRIN__;
  if (!bridge) return Promise.reject(new Error("Host bridge is not available"));
  return bridge.invoke(command, args) as Promise<T>;
}
