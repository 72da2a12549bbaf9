#pragma once

#include <cstddef>

#include <nlohmann/json.hpp>

#include "common/reply.h"
#include "host/store/entries/store_thread.h"

namespace tavrin::host {

// The entry store's eight commands (docs/entry-store.md): each decodes the
// page's arguments into the store's request, calls the store and writes the
// answer object, with the store's `notice` when it left one. Arguments are
// decoded before the store is looked at, so an argument error is answered
// even without a store; a store that could not be opened answers its
// failure text. Called on the store thread only (store_thread.h), like the
// store itself.

// The most entries a page may ask for at once.
inline constexpr std::size_t kMaxEntriesPerFeed = 500;  // load_entries, per feed
inline constexpr std::size_t kMaxSavedEntries = 500;    // saved_entries
inline constexpr std::size_t kMaxSearchHits = 200;      // search_entries

common::CommandResult store_entries(const nlohmann::json& args, const entries::OpenStore& store);
common::CommandResult load_entries(const nlohmann::json& args, const entries::OpenStore& store);
common::CommandResult search_entries(const nlohmann::json& args, const entries::OpenStore& store);
common::CommandResult set_entry_state(const nlohmann::json& args, const entries::OpenStore& store);
common::CommandResult saved_entries(const nlohmann::json& args, const entries::OpenStore& store);
common::CommandResult forget_feed_entries(const nlohmann::json& args,
                                          const entries::OpenStore& store);
common::CommandResult store_article(const nlohmann::json& args, const entries::OpenStore& store);
common::CommandResult load_article(const nlohmann::json& args, const entries::OpenStore& store);

}  // namespace tavrin::host
