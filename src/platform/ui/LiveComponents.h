#pragma once

#include "platform/core/SceneObject.h"

namespace rubble {

/// The first active and enabled component of `object` that `match` accepts, or nullptr.
template <class Match>
Component* LiveComponent(const SceneObject& object, Match&& match) {
  for (const auto& component : object.Components())
    if (component->IsActiveAndEnabled() && match(*component)) return component.get();
  return nullptr;
}

/// The same on `from` or its nearest ancestor that has one (a press on a button's label is a
/// press on the button).
template <class Match>
Component* NearestLive(const SceneObject* from, Match&& match) {
  for (const Transform* at = from ? &from->transform : nullptr; at; at = at->Parent())
    if (Component* found = LiveComponent(at->Owner(), match)) return found;
  return nullptr;
}

}  // namespace rubble
