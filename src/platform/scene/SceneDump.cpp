/*
 * Turns live objects and components into JSON for inspection. DumpObject gathers its components
 * through DumpComponent, which lets each registered field's codec write its own value, so a new
 * field type needs no change here.
 */
#include "platform/scene/SceneDump.h"

#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {

nlohmann::json DumpComponent(const Component& component) {
  const TypeInfo& type = component.Type();
  nlohmann::json fields = nlohmann::json::object();
  for (const FieldInfo& field : type.Fields()) fields[field.name] = field.codec->Dump(field.In(component));
  return {{"type", type.Name()}, {"enabled", component.IsEnabled()}, {"fields", std::move(fields)}};
}

nlohmann::json DumpObject(const SceneObject& object) {
  nlohmann::json components = nlohmann::json::array();
  for (const auto& component : object.Components()) components.push_back(DumpComponent(*component));
  // These are world values, while content files set local ones: a child at local x 2 under an
  // unrotated, unscaled parent at x 10 is shown at 12.
  const Transform& transform = object.transform;
  return {{"path", object.Path()},
          {"name", object.Name()},
          {"tag", object.Tag()},
          {"activeSelf", object.IsActiveSelf()},
          {"activeInHierarchy", object.IsActiveInHierarchy()},
          {"position", fieldjson::FromVec3(transform.Position())},
          {"rotation", fieldjson::FromQuat(transform.Rotation())},
          {"scale", fieldjson::FromVec3(transform.LossyScale())},
          {"components", std::move(components)}};
}

}  // namespace rubble
