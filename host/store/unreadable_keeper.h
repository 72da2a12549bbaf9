#pragma once

#include <expected>
#include <optional>
#include <string>

#include "host/platform/platform.h"
#include "host/store/app_data_store.h"

namespace tavrin::host {

// When the page may have the stored file kept (keep_unreadable_app_data):
// only after a load in this run found a stored file, and at most once per
// run. Each kept copy stays on disk for good, so a page that asked again and
// again, or before there was anything to keep, would fill the disk with
// copies. Not thread-safe: used by the app data commands, which all run on
// the window thread.
class UnreadableKeeper {
 public:
  // A load through here notes whether it found a stored file.
  AppDataLoad load(const Platform& platform);

  // Before a load found a file: nullopt, and nothing is read or written.
  // The first call after one: keep_unreadable_app_data. Once a copy is made,
  // every later call answers that copy's name again without copying; a
  // failed attempt made nothing, so the next call tries again.
  std::expected<std::optional<std::string>, std::string> keep(const Platform& platform);

 private:
  bool loaded_a_file_ = false;
  std::optional<std::string> kept_;  // the copy made in this run
};

}  // namespace tavrin::host
