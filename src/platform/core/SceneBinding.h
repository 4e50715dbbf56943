#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace rubble {

struct FieldInfo;

/// A field of a template that names objects of the scene its copies will live in, by their
/// paths from the scene root ({"scene": "Game Manager"}). The template store lies outside every
/// scene, so there the field stays empty; each copy of the template sets it from `value` when
/// it enters a scene.
struct SceneBinding {
  /// The component whose field it is.
  Ref<Component> component;
  const FieldInfo* field = nullptr;
  /// The field's value as the file gives it.
  nlohmann::json value;
  /// The file it was written in, for messages ("templates/house.json").
  std::string file;
};

/// Whether a reference value is a scene reference, {"scene": path}.
bool IsSceneReference(const nlohmann::json& value);
/// The path of a scene reference; throws FieldError unless it is {"scene": "A/B"} with a path
/// of names.
std::string ScenePathOf(const nlohmann::json& value);

}  // namespace rubble
