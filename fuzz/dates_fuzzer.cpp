// The lenient date reader. A date it reads must be writable, and its UTC
// and local texts must read back as the same instant.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "common/rfc3339.h"
#include "feeds/dates.h"

using tavrin::feeds::DateTime;

namespace {

void check_round_trip(const std::string& text, const DateTime& expected) {
  const auto again = tavrin::feeds::parse_feed_date(text);
  if (!again || again->utc != expected.utc || again->nanos != expected.nanos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto date = tavrin::feeds::parse_feed_date(text);
  if (!date) return 0;
  std::string utc, local;
  tavrin::common::append_rfc3339_utc(utc, date->utc, date->nanos);
  tavrin::common::append_rfc3339_local(local, date->utc, date->nanos, date->offset_minutes);
  check_round_trip(utc, *date);
  check_round_trip(local, *date);
  return 0;
}
