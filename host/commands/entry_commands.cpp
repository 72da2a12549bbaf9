/*
 * Implements the entry store's page commands. Each one decodes the JSON arguments into the store's
 * request types and checks the OpenStore only after every argument has decoded. It then calls the
 * store and writes the answer object with JsonWriter. Array arguments go through object_array and
 * entry_text, which name the offending element by index. Every successful answer is ended by
 * answer(), which appends the store's pending notice, so the notice is taken only on success;
 * empty optional texts go back to the page as the FeedItem record's nulls.
 */
#include "host/commands/entry_commands.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/json_writer.h"
#include "host/commands/arguments.h"

namespace tavrin::host {
namespace {

using entries::EntryStore;
using entries::OpenStore;
using nlohmann::json;

// ---- Arguments ----

// "at index 2", where an array argument's element went wrong.
std::string at(std::size_t index) {
  // The leading space lets callers append it straight after a field name, giving for example
  // "missing `key` at index 1".
  return " at index " + std::to_string(index);
}

// The objects of an array argument, or the error naming the first that is none.
Decoded<const json*> object_array(const json& args, std::string_view command,
                                  std::string_view key) {
  // Checks run in order, stopping at the first failure: missing, then not an array, then each
  // element. The result points into `args`, so callers iterate without copying and `args` must
  // outlive it.
  const json* value = find_argument(args, key);
  if (value == nullptr) return std::unexpected(argument_error(command, key, "missing field"));
  if (!value->is_array()) {
    return std::unexpected(argument_error(
        command, key, std::string("expected an array of entries, found ") + value->type_name()));
  }
  // Every element is vetted before any field is decoded, so a non-object at a later index is
  // reported even when an earlier element has a bad field.
  for (std::size_t index = 0; index < value->size(); ++index) {
    const json& element = (*value)[index];
    if (!element.is_object()) {
      return std::unexpected(argument_error(
          command, key, "expected an entry object" + at(index) + ", found " + element.type_name()));
    }
  }
  return value;
}

// A string field of the entry object at `index`. A `required` field may not
// be absent or null; the others read as empty then.
Decoded<std::string> entry_text(const json& entry, std::string_view command, std::string_view key,
                                std::string_view field, bool required, std::size_t index) {
  const auto value = entry.find(field);
  // The backquoted field name used in each message below, such as `text`.
  const std::string name = "`" + std::string(field) + "`";
  // A JSON null counts as absent: an optional field then reads as empty, so the store cannot tell
  // null from missing.
  if (value == entry.end() || value->is_null()) {
    if (!required) return std::string();
    return std::unexpected(argument_error(command, key, "missing " + name + at(index)));
  }
  if (!value->is_string()) {
    // The wording follows `required`, so the message says whether null would have been accepted:
    // `text` holding 7 at index 1 gives "expected a string or null `text` at index 1, found
    // number".
    const std::string expected = required ? "a string " : "a string or null ";
    return std::unexpected(argument_error(
        command, key, "expected " + expected + name + at(index) + ", found " + value->type_name()));
  }
  return value->get<std::string>();
}

// The page's FeedItem keys (and the readable text) and where each goes.
// Every one is optional: a page sends null for a text the feed lacks.
constexpr std::array<std::pair<std::string_view, std::string entries::IncomingEntry::*>, 10>
    kIncomingTexts{{
        {"id", &entries::IncomingEntry::id},
        {"title", &entries::IncomingEntry::title},
        {"link", &entries::IncomingEntry::link},
        {"description", &entries::IncomingEntry::description},
        {"content", &entries::IncomingEntry::content},
        {"author", &entries::IncomingEntry::author},
        {"pubDate", &entries::IncomingEntry::pub_date},
        {"pubDateRaw", &entries::IncomingEntry::pub_date_raw},
        {"thumbnail", &entries::IncomingEntry::thumbnail},
        {"text", &entries::IncomingEntry::text},
    }};

// Decodes store_entries' `items`. Each object must carry a string `key`. The ten texts in
// kIncomingTexts are copied through member pointers and read as empty when absent or null. Any
// other keys an item carries are ignored.
Decoded<std::vector<entries::IncomingEntry>> incoming_entries(const json& args) {
  constexpr std::string_view kCommand = "store_entries";
  constexpr std::string_view kKey = "items";
  auto items = object_array(args, kCommand, kKey);
  if (!items) return std::unexpected(std::move(items.error()));
  std::vector<entries::IncomingEntry> incoming;
  incoming.reserve((*items)->size());
  for (const json& item : **items) {
    // Taken before emplace_back, this equals the element's position in `items`, because each
    // earlier element was appended exactly once.
    const std::size_t index = incoming.size();
    entries::IncomingEntry& entry = incoming.emplace_back();
    auto key = entry_text(item, kCommand, kKey, "key", true, index);
    if (!key) return std::unexpected(std::move(key.error()));
    entry.key = std::move(*key);
    for (const auto& [field, member] : kIncomingTexts) {
      auto text = entry_text(item, kCommand, kKey, field, false, index);
      if (!text) return std::unexpected(std::move(text.error()));
      entry.*member = std::move(*text);
    }
  }
  return incoming;
}

// Decodes set_entry_state's `entries` into (feedId, key) pairs. Both are required strings and
// feedId is checked first, so an element lacking both reports `feedId`.
Decoded<std::vector<entries::EntryRef>> entry_refs(const json& args) {
  constexpr std::string_view kCommand = "set_entry_state";
  constexpr std::string_view kKey = "entries";
  auto refs = object_array(args, kCommand, kKey);
  if (!refs) return std::unexpected(std::move(refs.error()));
  std::vector<entries::EntryRef> decoded;
  decoded.reserve((*refs)->size());
  for (const json& ref : **refs) {
    const std::size_t index = decoded.size();
    auto feed_id = entry_text(ref, kCommand, kKey, "feedId", true, index);
    if (!feed_id) return std::unexpected(std::move(feed_id.error()));
    auto key = entry_text(ref, kCommand, kKey, "key", true, index);
    if (!key) return std::unexpected(std::move(key.error()));
    decoded.push_back({std::move(*feed_id), std::move(*key)});
  }
  return decoded;
}

// ---- Answers ----

// A text the FeedItem record holds as null when the feed had none.
void optional_text(common::JsonWriter& json, std::string_view name, const std::string& text) {
  // An empty string is written as null, so a stored empty text and a missing one look the same to
  // the page.
  json.key(name);
  if (text.empty()) {
    json.null();
  } else {
    json.string(text);
  }
}

// The FeedItem record's keys in its order (ui/src/model/hostContract.ts),
// then the stored entry's own.
void write_entry(common::JsonWriter& json, const entries::StoredEntry& entry) {
  // title, link and pubDate stay strings even when empty, unlike the optional_text fields: a bare
  // entry gives "title":"" but "description":null.
  json.begin_object();
  json.key("id").string(entry.id);
  json.key("feedId").string(entry.feed_id);
  json.key("title").string(entry.title);
  json.key("link").string(entry.link);
  optional_text(json, "description", entry.description);
  optional_text(json, "content", entry.content);
  optional_text(json, "author", entry.author);
  json.key("pubDate").string(entry.pub_date);
  optional_text(json, "pubDateRaw", entry.pub_date_raw);
  optional_text(json, "thumbnail", entry.thumbnail);
  json.key("read").boolean(entry.read);
  json.key("key").string(entry.key);
  json.key("saved").boolean(entry.saved);
  // savedAt is a number only when the entry carries a save time, and null otherwise; the integer
  // is cast to double for number().
  json.key("savedAt");
  if (entry.saved_at) {
    json.number(static_cast<double>(*entry.saved_at));
  } else {
    json.null();
  }
  json.key("feedTitle").string(entry.feed_title);
  json.key("current").boolean(entry.current);
  json.end_object();
}

void write_entries(common::JsonWriter& json, const std::vector<entries::StoredEntry>& items) {
  json.begin_array();
  for (const entries::StoredEntry& entry : items) write_entry(json, entry);
  json.end_array();
}

// Each range becomes a two-element array [start, end], so a match on a title's first three
// characters gives [0,3].
void write_ranges(common::JsonWriter& json, const std::vector<entries::TextRange>& ranges) {
  json.begin_array();
  for (const entries::TextRange& range : ranges) {
    json.begin_array();
    json.number(static_cast<double>(range.start)).number(static_cast<double>(range.end));
    json.end_array();
  }
  json.end_array();
}

// Ends the answer object `json` began, with the notice the store left, if
// any: taken only for an answer, so a failed call leaves it for the next.
std::string answer(common::JsonWriter& json, EntryStore& store) {
  // Every failure path returns before reaching this point, so the notice stays in the store for
  // the next successful call.
  if (std::optional<std::string> notice = store.take_notice()) json.key("notice").string(*notice);
  json.end_object();
  // Moves the finished text out of the writer, which is not used afterwards.
  return std::move(json).take();
}

// The answer for commands with nothing to return: "{}", or {"notice":...} when one is pending.
std::string empty_answer(EntryStore& store) {
  common::JsonWriter json;
  json.begin_object();
  return answer(json, store);
}

}  // namespace

// Arguments decode in the order feedId, feedTitle, items, and each failure returns before the
// store is checked. A malformed call therefore reports its first bad argument whether or not the
// store opened.
common::CommandResult store_entries(const json& args, const OpenStore& store) {
  auto feed_id = string_argument(args, "store_entries", "feedId");
  if (!feed_id) return std::unexpected(std::move(feed_id.error()));
  auto feed_title = optional_string_argument(args, "store_entries", "feedTitle");
  if (!feed_title) return std::unexpected(std::move(feed_title.error()));
  auto items = incoming_entries(args);
  if (!items) return std::unexpected(std::move(items.error()));
  // Only now is the store looked at: an unopened store answers its failure text, copied because
  // `store` is const.
  if (!store) return std::unexpected(store.error());

  auto states = (*store)->store_entries(*feed_id, *feed_title, *items);
  if (!states) return std::unexpected(std::move(states.error()));
  common::JsonWriter json;
  // Each returned state is written as {key, read, saved}, in the order the store returned them.
  json.begin_object().key("states").begin_array();
  for (const entries::EntryState& state : *states) {
    json.begin_object();
    json.key("key").string(state.key);
    json.key("read").boolean(state.read);
    json.key("saved").boolean(state.saved);
    json.end_object();
  }
  json.end_array();
  return answer(json, **store);
}

common::CommandResult load_entries(const json& args, const OpenStore& store) {
  auto feed_ids = strings_argument(args, "load_entries", "feedIds");
  if (!feed_ids) return std::unexpected(std::move(feed_ids.error()));
  // The limit is capped at kMaxEntriesPerFeed rather than refused; the tests show a request for
  // 100000 reaching the store as 500.
  auto limit = count_argument(args, "load_entries", "limit", kMaxEntriesPerFeed);
  if (!limit) return std::unexpected(std::move(limit.error()));
  // Optional: false leaves out the entries that were not in the last answer.
  auto older = optional_boolean_argument(args, "load_entries", "olderToo");
  if (!older) return std::unexpected(std::move(older.error()));
  if (!store) return std::unexpected(store.error());

  // An absent olderToo means true, so older entries are included unless the page sends false.
  auto feeds = (*store)->load_entries(*feed_ids, *limit, older->value_or(true));
  if (!feeds) return std::unexpected(std::move(feeds.error()));
  common::JsonWriter json;
  json.begin_object().key("feeds").begin_array();
  for (const entries::StoredFeed& feed : *feeds) {
    json.begin_object();
    json.key("feedId").string(feed.feed_id);
    // fetchedAt is null for a feed that has no fetch time.
    json.key("fetchedAt");
    if (feed.fetched_at) {
      json.number(static_cast<double>(*feed.fetched_at));
    } else {
      json.null();
    }
    json.key("items");
    write_entries(json, feed.items);
    json.end_object();
  }
  json.end_array();
  return answer(json, **store);
}

common::CommandResult search_entries(const json& args, const OpenStore& store) {
  auto query = string_argument(args, "search_entries", "query");
  if (!query) return std::unexpected(std::move(query.error()));
  // The same capping applies here, with kMaxSearchHits as the bound.
  auto limit = count_argument(args, "search_entries", "limit", kMaxSearchHits);
  if (!limit) return std::unexpected(std::move(limit.error()));
  // An absent feedIds reaches the store as nullopt.
  auto feed_ids = optional_strings_argument(args, "search_entries", "feedIds");
  if (!feed_ids) return std::unexpected(std::move(feed_ids.error()));
  if (!store) return std::unexpected(store.error());

  auto hits = (*store)->search_entries(
      {.query = std::move(*query), .limit = *limit, .feed_ids = std::move(*feed_ids)});
  if (!hits) return std::unexpected(std::move(hits.error()));
  common::JsonWriter json;
  json.begin_object().key("hits").begin_array();
  for (const entries::SearchHit& hit : *hits) {
    json.begin_object();
    json.key("entry");
    write_entry(json, hit.entry);
    json.key("titleRanges");
    write_ranges(json, hit.title_ranges);
    json.key("snippet").string(hit.snippet);
    json.key("snippetRanges");
    write_ranges(json, hit.snippet_ranges);
    json.end_object();
  }
  json.end_array();
  return answer(json, **store);
}

common::CommandResult set_entry_state(const json& args, const OpenStore& store) {
  auto refs = entry_refs(args);
  if (!refs) return std::unexpected(std::move(refs.error()));
  auto read = optional_boolean_argument(args, "set_entry_state", "read");
  if (!read) return std::unexpected(std::move(read.error()));
  auto saved = optional_boolean_argument(args, "set_entry_state", "saved");
  if (!saved) return std::unexpected(std::move(saved.error()));
  // read and saved are each optional but not both absent. With neither, the call fails and is
  // reported against `read`; an explicit false counts as present.
  if (!*read && !*saved) {
    return std::unexpected(
        argument_error("set_entry_state", "read", "missing field (or `saved`): nothing to set"));
  }
  if (!store) return std::unexpected(store.error());

  // Each flag goes to the store as sent, nullopt when it was absent.
  auto set = (*store)->set_entry_state({std::move(*refs), *read, *saved});
  if (!set) return std::unexpected(std::move(set.error()));
  return empty_answer(**store);
}

common::CommandResult saved_entries(const json& args, const OpenStore& store) {
  auto limit = count_argument(args, "saved_entries", "limit", kMaxSavedEntries);
  if (!limit) return std::unexpected(std::move(limit.error()));
  // An absent `before` leaves it nullopt.
  auto before = optional_integer_argument(args, "saved_entries", "before");
  if (!before) return std::unexpected(std::move(before.error()));
  if (!store) return std::unexpected(store.error());

  auto items = (*store)->saved_entries(*limit, *before);
  if (!items) return std::unexpected(std::move(items.error()));
  common::JsonWriter json;
  json.begin_object().key("items");
  write_entries(json, *items);
  return answer(json, **store);
}

common::CommandResult forget_feed_entries(const json& args, const OpenStore& store) {
  auto feed_id = string_argument(args, "forget_feed_entries", "feedId");
  if (!feed_id) return std::unexpected(std::move(feed_id.error()));
  if (!store) return std::unexpected(store.error());

  auto forgotten = (*store)->forget_feed_entries(*feed_id);
  if (!forgotten) return std::unexpected(std::move(forgotten.error()));
  return empty_answer(**store);
}

common::CommandResult store_article(const json& args, const OpenStore& store) {
  auto feed_id = string_argument(args, "store_article", "feedId");
  if (!feed_id) return std::unexpected(std::move(feed_id.error()));
  auto key = string_argument(args, "store_article", "key");
  if (!key) return std::unexpected(std::move(key.error()));
  auto html = string_argument(args, "store_article", "html");
  if (!html) return std::unexpected(std::move(html.error()));
  auto text = string_argument(args, "store_article", "text");
  if (!text) return std::unexpected(std::move(text.error()));
  if (!store) return std::unexpected(store.error());

  // The article is addressed by the same (feedId, key) pair as an EntryRef.
  auto stored = (*store)->store_article({std::move(*feed_id), std::move(*key)}, std::move(*html),
                                        std::move(*text));
  if (!stored) return std::unexpected(std::move(stored.error()));
  return empty_answer(**store);
}

common::CommandResult load_article(const json& args, const OpenStore& store) {
  auto feed_id = string_argument(args, "load_article", "feedId");
  if (!feed_id) return std::unexpected(std::move(feed_id.error()));
  auto key = string_argument(args, "load_article", "key");
  if (!key) return std::unexpected(std::move(key.error()));
  if (!store) return std::unexpected(store.error());

  auto article = (*store)->load_article({std::move(*feed_id), std::move(*key)});
  if (!article) return std::unexpected(std::move(article.error()));
  common::JsonWriter json;
  json.begin_object().key("article");
  // The outer result held success. The inner optional is empty when no article is stored for that
  // entry, and that is answered as "article":null.
  if (*article) {
    json.begin_object();
    json.key("html").string((*article)->html);
    json.key("text").string((*article)->text);
    json.key("storedAt").number(static_cast<double>((*article)->stored_at));
    json.end_object();
  } else {
    json.null();
  }
  return answer(json, **store);
}

}  // namespace tavrin::host
