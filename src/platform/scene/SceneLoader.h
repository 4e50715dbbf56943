#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

namespace rubble {

class ContentLibrary;
class SceneObject;
class TemplateLibrary;
class World;

/// Builds the objects of scene and template documents through the component registry, as
/// staged objects (inert until the caller attaches or adopts them).
///
/// A document is built in two passes: first every object and component, then every field, so
/// that references by id may point anywhere in the file. Anything wrong refuses the whole
/// document with one ContentError naming the file, the object and the field; what was built
/// is discarded first.
///
/// An object is {"id", "name", "tag", "active", "persistent", "position", "rotation" ([x,y,z,w])
/// or "euler" (degrees), "scale", "components": [{"type", "enabled", "fields": {...}}],
/// "children": [...]}; {"template": name} in an object makes it a copy of that template, with
/// the other keys applied on top. A reference is {"ref": id} or {"template": name[, "path":
/// "Child/Grandchild"]}.
class SceneLoader {
public:
  SceneLoader(World& world, const ContentLibrary& content, TemplateLibrary& templates)
      : world_(world), content_(content), templates_(templates) {}

  /// The staged roots of a "rubble-scene" document, in order.
  std::vector<SceneObject*> BuildScene(const nlohmann::json& document, const std::filesystem::path& file);
  /// The staged root of a "rubble-template" document. `objectsMade` is told the root between
  /// the passes, so references back to this template can find it.
  SceneObject& BuildTemplate(const nlohmann::json& document, const std::filesystem::path& file,
                             const std::function<void(SceneObject&)>& objectsMade);

private:
  World& world_;
  const ContentLibrary& content_;
  TemplateLibrary& templates_;
};

}  // namespace rubble
