#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/UnknownKey.h"
#include "platform/scene/ContentError.h"

namespace rubble {

/// Reads the key `key` of a content file's JSON object into `into` with the field codec of its
/// type, leaving `into` as it is when the key is absent; a bad value is refused as a
/// ContentError that names `where` (the file, and the place in it) and the key.
template <class T>
void ReadContentKey(const nlohmann::json& object, const char* key, T& into, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  try {
    NullResolver refs;
    FieldTraits<T>::Codec().Load(&into, *found, refs);
  } catch (const FieldError& error) {
    throw ContentError(where + ": \"" + key + "\": " + error.what());
  }
}

/// Refuses a content file's JSON object with a key not among `known`, naming `where`.
inline void CheckContentKeys(const nlohmann::json& object, std::initializer_list<std::string_view> known,
                             const std::string& where) {
  if (const std::string* key = UnknownKey(object, known)) throw ContentError(where + ": unknown key \"" + *key + "\"");
}

}  // namespace rubble
