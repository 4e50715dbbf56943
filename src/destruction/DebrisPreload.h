#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// On a town (or any group of breakable structures): at its Start, before the first frame of
/// play, every DebrisDetail below it, inactive ones included (pieces wait inactive for their
/// break), loads the pieces of the stored debris level, so that a break clones what is ready
/// instead of reading files; the other levels stay unread. A structure whose template cannot be
/// loaded is reported, and the others are still made ready. A town that is not in play (the
/// other environment) starts nothing and loads nothing.
class DebrisPreload final : public Behaviour {
  RUBBLE_COMPONENT(DebrisPreload)
public:
  void Start() override;
};

}  // namespace rubble::game
