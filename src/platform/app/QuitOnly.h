#pragma once

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace rubble {

/// Keeps its object, such as an exit button, only where the app can be quit from inside it:
/// where it cannot (a browser's page), the object is deactivated as it awakes.
class QuitOnly final : public Component {
  RUBBLE_COMPONENT(QuitOnly)
public:
  void Awake() override;
};

}  // namespace rubble
