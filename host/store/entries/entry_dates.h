#pragma once

#include <optional>
#include <string_view>

#include "host/store/entries/entry_store.h"

namespace tavrin::host::entries {

// An entry's pubDate as the host writes it (common/rfc3339.h:
// "YYYY-MM-DDTHH:MM:SS[.fraction](Z|±hh:mm)"), as milliseconds since the
// epoch, the fraction cut to milliseconds; nullopt for any other text (the
// entry is then ordered by when it was first stored).
std::optional<Millis> rfc3339_millis(std::string_view text);

}  // namespace tavrin::host::entries
