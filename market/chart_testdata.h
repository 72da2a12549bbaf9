#pragma once

// Test helper: the small valid chart document the market tests edit.

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace tavrin::market::testing {

// Two daily bars: open 100 / close 101.5, then open 3 / close 4.
inline nlohmann::json valid_chart() {
  std::ifstream file(TAVRIN_MARKET_TESTDATA "/chart.json");
  std::stringstream text;
  text << file.rdbuf();
  return nlohmann::json::parse(text.str());
}

// Applies one edit: sets the value at `pointer` to the JSON text `value`, or
// removes the key or array entry when `value` is null.
inline void apply_edit(nlohmann::json& document, const char* pointer, const char* value) {
  const nlohmann::json::json_pointer where(pointer);
  if (value) {
    document[where] = nlohmann::json::parse(value);
  } else {
    nlohmann::json& parent = document[where.parent_pointer()];
    if (parent.is_array()) {
      parent.erase(std::stoul(where.back()));
    } else {
      parent.erase(where.back());
    }
  }
}

}  // namespace tavrin::market::testing
