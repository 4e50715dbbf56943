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
///
/// A template may also name objects of the scene its copies will live in: {"scene": "A/B"}, a
/// path of names from the scene root, for the object itself, its transform or its component of
/// the field's type, as {"ref": id}. A field holding one holds no other kind of reference. It
/// stays empty in the template store and travels with the template's copies: a scene file sets
/// it on its copies once all its objects exist, finding the path among the persistent objects
/// staying from the running scene and then the file's own objects, and refuses the file when a
/// path names nothing; a clone made at run time sets it against the running scene (see
/// World::Clone). A scene file cannot use {"scene": path} itself.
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
