/*
 * Reaches the world and its services through owner_, which starts out null, so apart from Type()
 * these calls need a component already attached to an object.
 */
#include "platform/core/Component.h"

#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"

namespace rubble {

Component::~Component() = default;

Transform& Component::OwnerTransform() const { return owner_->transform; }

void Component::SetEnabled(bool enabled) { owner_->GetWorld().SetEnabled(*this, enabled); }

// The registry lookup runs once; type_ is mutable so this const call can keep the result.
const TypeInfo& Component::Type() const {
  if (!type_) type_ = &ComponentRegistry::Global().TypeOf(*this);
  return *type_;
}

ServiceRegistry& Component::Services() const { return owner_->GetWorld().Services(); }
World& Component::GetWorld() const { return owner_->GetWorld(); }
GameClock& Component::Clock() const { return owner_->GetWorld().Clock(); }
DebugLog& Component::Log() const { return owner_->GetWorld().Log(); }

}  // namespace rubble
