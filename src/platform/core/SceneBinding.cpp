/*
 * Recognises scene references in JSON and extracts their paths, throwing FieldError for a
 * malformed one. Test with IsSceneReference first, since ScenePathOf reads the "scene" key without
 * checking that it exists.
 */
#include "platform/core/SceneBinding.h"

#include "platform/core/FieldCodec.h"

namespace rubble {

bool IsSceneReference(const nlohmann::json& value) { return value.is_object() && value.contains("scene"); }

std::string ScenePathOf(const nlohmann::json& value) {
  if (value.size() != 1) throw FieldError("a scene reference is {\"scene\": path} alone, got " + value.dump());
  const nlohmann::json& path = value["scene"];
  // Names joined by '/', none of them empty, as the runner writes paths.
  const std::string text = path.is_string() ? path.get<std::string>() : std::string();
  // A non-string became empty text above, so it fails here too, as do "/A", "A/" and "A//B".
  if (text.empty() || text.front() == '/' || text.back() == '/' || text.find("//") != std::string::npos)
    throw FieldError("\"scene\" must be an object's path from the scene root (names joined by '/'), got " +
                     path.dump());
  return text;
}

}  // namespace rubble
