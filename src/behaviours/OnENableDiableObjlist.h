#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Deactivates a list of objects (an effect's lights) whenever its own object becomes active.
class OnENableDiableObjlist final : public Behaviour {
  RUBBLE_COMPONENT(OnENableDiableObjlist)
public:
  /// The objects switched off, in list order.
  std::vector<Ref<SceneObject>> light;

  void OnEnable() override;
};

}  // namespace rubble::game
