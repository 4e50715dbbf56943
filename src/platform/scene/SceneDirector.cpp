/*
 * Switches the world from one scene to another, at once or at a point the caller picks. A request
 * is resolved against the build list straight away and kept as a name; ProcessPendingLoad later
 * passes that name to LoadNow, which builds the new scene, destroys the old one and attaches the
 * new. The build list must be filled first, since a scene outside it is refused.
 */
#include "platform/scene/SceneDirector.h"

#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/SceneLoader.h"

namespace rubble {

// The template library is given the member content_, not the parameter, which has been moved from
// by then; content_ must therefore stay declared before templates_.
SceneDirector::SceneDirector(World& world, DebugLog& log, ContentLibrary content)
    : world_(world), log_(log), content_(std::move(content)), templates_(world, content_) {}

bool SceneDirector::LoadBuildList() {
  try {
    builds_ = BuildList::Load(content_);
    return true;
  } catch (const ContentError& error) {
    log_.Error(std::string("The build list cannot be used: ") + error.what());
    return false;
  }
}

void SceneDirector::RequestLoad(std::string_view nameOrIndex) {
  auto name = builds_.Resolve(nameOrIndex);
  if (!name) {
    log_.Error("Scene \"" + std::string(nameOrIndex) + "\" cannot be loaded: it is not in the build list");
    return;
  }
  pending_ = std::move(name);
}

void SceneDirector::RequestLoad(int buildIndex) { RequestLoad(std::to_string(buildIndex)); }

bool SceneDirector::ProcessPendingLoad() {
  if (!pending_) return false;
  // The request is cleared before the load, so a failed one is not tried again on the next call.
  const std::string name = std::move(*pending_);
  pending_.reset();
  return LoadNow(name);
}

bool SceneDirector::LoadNow(std::string_view nameOrIndex) {
  const auto name = builds_.Resolve(nameOrIndex);
  if (!name) {
    log_.Error("Scene \"" + std::string(nameOrIndex) + "\" cannot be loaded: it is not in the build list");
    return false;
  }
  std::vector<SceneObject*> roots;
  try {
    const auto path = content_.ScenePath(*name);
    SceneLoader loader(world_, content_, templates_);
    roots = loader.BuildScene(content_.ReadJson(path), path);
  } catch (const ContentError& error) {
    log_.Error("Scene \"" + *name + "\" was not loaded: " + error.what());
    return false;
  }

  // The new scene is complete before the old one goes, so a refused file leaves play as it was.
  std::vector<SceneObject*> old;
  for (SceneObject* root : world_.Roots())
    if (!root->IsPersistent()) old.push_back(root);
  world_.DestroyNow(old);
  active_ = *name;
  world_.AttachStaged(roots);
  return true;
}

int SceneDirector::ActiveSceneIndex() const { return builds_.IndexOf(active_).value_or(-1); }

}  // namespace rubble
