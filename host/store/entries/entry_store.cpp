/*
 * Builds the two failure texts the page shows by splicing a kept file's name or a reason into
 * fixed sentences.
 */
#include "host/store/entries/entry_store.h"

namespace tavrin::host::entries {

std::string unreadable_store_notice(std::string_view kept_name) {
  return "Stored entries could not be read. The file was kept as " + std::string(kept_name) +
         "; entries are fetched again.";
}

std::string store_failure_text(std::string_view reason) {
  return "Entries could not be stored: " + std::string(reason) +
         ". The dashboard still works from the network.";
}

}  // namespace tavrin::host::entries
