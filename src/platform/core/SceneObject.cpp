/*
 * Implements the scene object's out-of-line parts: activation and component adding are handed to
 * the World, while scene bindings and path building are handled here. The bindings vector exists
 * only between the first add and a clear.
 */
#include "platform/core/SceneObject.h"

#include <cassert>

#include "platform/core/Registry.h"
#include "platform/core/SceneBinding.h"
#include "platform/core/World.h"

namespace rubble {

SceneObject::SceneObject(World& world, std::string name, Placement placement)
    : transform(*this), world_(&world), name_(std::move(name)), placement_(placement) {}

// Defined here because destroying the bindings needs the complete SceneBinding type, which the
// header only declares.
SceneObject::~SceneObject() = default;

void SceneObject::AddSceneBinding(SceneBinding binding) {
  if (!sceneBindings_) sceneBindings_ = std::make_unique<std::vector<SceneBinding>>();
  sceneBindings_->push_back(std::move(binding));
}

void SceneObject::ClearSceneBindings() { sceneBindings_.reset(); }

void SceneObject::SetActive(bool active) { world_->SetActive(*this, active); }

Component& SceneObject::AddComponent(const TypeInfo& type) {
  assert(!type.IsAbstract() && "an abstract component type cannot be added");
  return AddComponent(type.Make());
}

Component& SceneObject::AddComponent(std::unique_ptr<Component> component) {
  return world_->AddComponent(*this, std::move(component));
}

std::string SceneObject::Path() const {
  std::string path = name_;
  const Transform* at = transform.Parent();
  const SceneObject* root = this;
  for (; at; at = at->Parent()) {
    root = &at->Owner();
    path = root->name_ + "/" + path;
  }
  if (placement_ != Placement::Template) return path;
  // Template objects are named by their template, not by the root's own name.
  const std::string below = path.substr(root->name_.size());
  // With root "House", template name "house" and child "Door", path is "House/Door", below is
  // "/Door" and the result is "template:house/Door".
  return "template:" + (root->templateName_.empty() ? root->name_ : root->templateName_) + below;
}

}  // namespace rubble
