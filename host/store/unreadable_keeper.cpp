/*
 * Lets keep_unreadable_app_data run only after a load in this run found a stored file, and
 * remembers the name of the first copy it makes, so one run makes at most one copy.
 */
#include "host/store/unreadable_keeper.h"

namespace tavrin::host {

AppDataLoad UnreadableKeeper::load(const Platform& platform) {
  AppDataLoad loaded = load_stored_app_data(platform);
  // The flag only ever turns on: a later load that finds nothing does not clear it.
  loaded_a_file_ = loaded_a_file_ || loaded.found_file;
  return loaded;
}

std::expected<std::optional<std::string>, std::string> UnreadableKeeper::keep(
    const Platform& platform) {
  if (kept_) return kept_;
  if (!loaded_a_file_) return std::nullopt;
  auto kept = keep_unreadable_app_data(platform);
  if (kept && *kept) kept_ = *kept;
  return kept;
}

}  // namespace tavrin::host
