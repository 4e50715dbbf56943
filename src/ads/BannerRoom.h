#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Registry.h"

namespace rubble::game {

/// Keeps its object's rectangle clear of the banner strip while one shows at the top of the
/// screen: a panel stretched over the screen has its top edge lowered by the strip's height
/// (in canvas units) and `margin`, a button at the top moves down as much, and both go back
/// when no strip shows. Without a strip nothing moves, so a game without ads is laid out as
/// authored.
class BannerRoom final : public Behaviour {
  RUBBLE_COMPONENT(BannerRoom)
public:
  /// The gap kept below the strip, in canvas units.
  float margin = 6;

  void Update() override;

private:
  // The inset last applied, so the rectangle is written only when the strip changes.
  float applied_ = 0;
};

}  // namespace rubble::game
