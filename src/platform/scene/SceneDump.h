#pragma once

#include <nlohmann/json.hpp>

namespace rubble {

class Component;
class SceneObject;

/// An object as the runner's dump shows it: path, name, tag, active flags, world pose and its
/// components with their registered fields (references as object paths).
nlohmann::json DumpObject(const SceneObject& object);
/// A component: its type, enabled flag and registered fields.
nlohmann::json DumpComponent(const Component& component);

}  // namespace rubble
