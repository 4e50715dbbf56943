#pragma once

#include "platform/assets/MaterialLibrary.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// Gives the scene it belongs to its sky: when it wakes (as its scene loads), its sky material
/// becomes the scene's.
class SceneEnvironment final : public Component {
  RUBBLE_COMPONENT(SceneEnvironment)
public:
  void Awake() override;

  MaterialRef sky;
};

}  // namespace rubble
