#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rubble {

/// The first key of a JSON object that is not among `known`, or nullptr when it has no other;
/// content files refuse keys they do not know, so a misspelt one is not silently ignored.
inline const std::string* UnknownKey(const nlohmann::json& object, std::initializer_list<std::string_view> known) {
  for (auto item = object.begin(); item != object.end(); ++item)
    if (std::find(known.begin(), known.end(), item.key()) == known.end()) return &item.key();
  return nullptr;
}

}  // namespace rubble
