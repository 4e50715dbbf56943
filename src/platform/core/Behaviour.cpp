/*
 * Forwards a behaviour's requests for routines, delayed calls, cloning and destruction to its
 * World, passing the behaviour itself along where the work belongs to it.
 */
#include "platform/core/Behaviour.h"

#include <string>

#include "platform/core/DebugLog.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"

namespace rubble {

void Behaviour::StartRoutine(Routine routine) { GetWorld().Routines().Start(*this, std::move(routine)); }

void Behaviour::StopAllRoutines() { GetWorld().Routines().StopAll(*this); }

void Behaviour::Invoke(std::string_view operation, float delaySeconds) {
  const OperationInfo* info = Type().FindOperation(operation);
  // The name is resolved now rather than when the delay ends, so a wrong one is logged at the call
  // and nothing is scheduled. An operation that takes an argument is refused too, as there is none
  // to pass.
  if (!info || info->arg != ArgKind::None) {
    Log().Error(Type().Name() + ".Invoke on \"" + Owner().Path() + "\": no operation \"" + std::string(operation) +
                "\" without an argument to call");
    return;
  }
  GetWorld().Routines().ScheduleCall(*this, *info, delaySeconds);
}

SceneObject& Behaviour::Clone(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                              SceneObject* parent) {
  return GetWorld().Clone(original, position, rotation, parent);
}

void Behaviour::Destroy(Object& target, float delaySeconds) { GetWorld().Destroy(target, delaySeconds); }

}  // namespace rubble
