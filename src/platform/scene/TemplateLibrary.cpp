/*
 * Hands out one root per template name, building it the first time it is asked for. A request is
 * answered from loaded_, then from loading_ for a template still being built further up the call
 * stack, and only then from the content. The loader can call back into Get, which is why
 * unfinished templates carry a stage.
 */
#include "platform/scene/TemplateLibrary.h"

#include "platform/core/World.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneLoader.h"

namespace rubble {

bool TemplateLibrary::IsLoaded(std::string_view name) const {
  const auto found = loaded_.find(name);
  return found != loaded_.end() && found->second;
}

SceneObject& TemplateLibrary::Get(std::string_view name) {
  // An entry whose Ref has become empty counts as not loaded, so the template is built again.
  if (const auto found = loaded_.find(name); found != loaded_.end() && found->second) return *found->second;
  if (const auto found = loading_.find(name); found != loading_.end()) {
    // A reference back to a template whose fields are being set is fine: its objects exist.
    if (found->second.stage == Stage::SettingFields) return *found->second.root;
    throw ContentError("template \"" + std::string(name) + "\" contains a copy of itself");
  }
  if (!IsSafeContentName(name)) throw ContentError("bad template name \"" + std::string(name) + "\"");

  const std::string key(name);
  const auto path = content_.TemplatePath(name);
  // Marked before anything is read, so a nested request for the same name finds the entry instead
  // of recursing.
  loading_[key] = {Stage::BuildingObjects, nullptr};
  try {
    const nlohmann::json document = content_.ReadJson(path);
    SceneLoader loader(world_, content_, *this);
    SceneObject& root = loader.BuildTemplate(document, path, [&](SceneObject& made) {
      loading_[key] = {Stage::SettingFields, &made};
    });
    loading_.erase(key);
    world_.AdoptAsTemplate(root, key);
    loaded_[key] = Ref<SceneObject>(&root);
    return root;
  } catch (...) {
    loading_.erase(key);
    throw;
  }
}

}  // namespace rubble
