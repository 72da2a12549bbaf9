#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin::common {

// Writes one JSON text, value by value, straight into a string: no value tree
// is built, and an object's keys come out in the order they were written
// (the page reads some records by key order). The caller keeps the shape
// well formed: a key before each value inside an object, every begin matched
// by its end; the writer adds the commas and colons, and no white space.
//
// Strings are written as nlohmann::json dumps them with its "replace"
// handler: quote, backslash and control characters escaped (\b \f \n \r \t
// short, others as \u00xx in lower case), every other character as it is,
// and each broken UTF-8 sequence (its longest valid start, or a single byte)
// as one U+FFFD. Text from outside never makes the output unreadable.
class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();

  // The key of the next value, inside an object.
  JsonWriter& key(std::string_view name);

  JsonWriter& string(std::string_view text);
  // The text, or null when absent.
  JsonWriter& optional_string(const std::optional<std::string>& text);
  // The shortest digits that read back to the same double (std::to_chars);
  // null for NaN and the infinities, which JSON cannot hold.
  JsonWriter& number(double value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  // A string holding the instant in RFC 3339, UTC (common/rfc3339.h).
  JsonWriter& utc_time(std::chrono::sys_seconds utc, std::uint32_t nanos = 0);

  // Sets room aside for `more` bytes beyond what is written so far.
  void reserve(std::size_t more) { out_.reserve(out_.size() + more); }

  // The text written; the writer is left empty.
  std::string take() && { return std::move(out_); }

 private:
  // Starts a value or a key: a comma unless it is the first in its container
  // or the value of the key just written.
  void separate();
  void append_string(std::string_view text);

  std::string out_;
  bool needs_comma_ = false;
};

}  // namespace tavrin::common
