#pragma once

#include <map>
#include <string>
#include <string_view>

#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace rubble {

class ContentLibrary;
class World;

/// The templates of the content, loaded on first use into the world's template store and kept
/// there across scene loads. Templates may refer to each other, also in a circle; a template
/// that contains a copy of itself is refused, and so is a copy of a template made while its
/// own fields are still being set (a circle of a reference one way and a copy the other),
/// since that copy would miss the values not yet set.
class TemplateLibrary {
public:
  TemplateLibrary(World& world, const ContentLibrary& content) : world_(world), content_(content) {}

  /// The root of template `name` (a path below templates/, without ".json"), loaded when
  /// first asked for. Throws ContentError when it is missing or has an error.
  SceneObject& Get(std::string_view name);
  /// Whether a template is in the store.
  bool IsLoaded(std::string_view name) const;

private:
  enum class Stage { BuildingObjects, SettingFields };
  struct Loading {
    Stage stage;
    SceneObject* root;
  };

  World& world_;
  const ContentLibrary& content_;
  std::map<std::string, Ref<SceneObject>, std::less<>> loaded_;
  std::map<std::string, Loading, std::less<>> loading_;
};

}  // namespace rubble
