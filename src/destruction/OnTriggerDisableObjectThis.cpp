#include "destruction/OnTriggerDisableObjectThis.h"

#include <stdexcept>

#include "platform/physics/Collider.h"

namespace rubble::game {

RUBBLE_REGISTER(OnTriggerDisableObjectThis, type) {
  type.Field("oneTimeUsage", &OnTriggerDisableObjectThis::oneTimeUsage, FieldUse::Runtime)
      .Field("hasObjToEnable", &OnTriggerDisableObjectThis::hasObjToEnable)
      .Field("obj", &OnTriggerDisableObjectThis::obj)
      .Field("hasMutipleTime", &OnTriggerDisableObjectThis::hasMutipleTime);
}

void OnTriggerDisableObjectThis::OnTriggerEnter(Collider& other) {
  if (!other.Owner().CompareTag("Player") || oneTimeUsage) return;
  if (hasObjToEnable) obj->SetActive(true);
  Transform* parent = OwnerTransform().Parent();
  // A volume placed at the top of the scene has no parent to switch off: that is the content's
  // fault, reported like any missing reference, and the volume stays armed.
  if (!parent) throw std::logic_error("the volume has no parent object to deactivate");
  parent->Owner().SetActive(false);
  if (!hasMutipleTime) oneTimeUsage = true;
}

}  // namespace rubble::game
