#pragma once

#include <string_view>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace rubble {

class Object;
class SceneObject;

/// The base of the game's behaviours: a component with timed routines, delayed calls by name,
/// and the engine's clone and destroy at hand. The lifecycle is Component's.
class Behaviour : public Component {
protected:
  /// Starts a timed routine of this behaviour; it runs at once up to its first wait. Its
  /// object must be active in the hierarchy (otherwise the routine is refused and logged).
  void StartRoutine(Routine routine);
  /// Drops every timed routine of this behaviour.
  void StopAllRoutines();
  /// Runs the registered operation `operation` of this behaviour after `delaySeconds` of game
  /// time. An unknown name is logged as an error.
  void Invoke(std::string_view operation, float delaySeconds);

  /// Copies `original` into the running scene at a world pose (see World::Clone).
  SceneObject& Clone(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                     SceneObject* parent = nullptr);
  /// Destroys an object or a component at the end of the frame, or after `delaySeconds`.
  void Destroy(Object& target, float delaySeconds = 0);
};

}  // namespace rubble
