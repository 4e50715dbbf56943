#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

/// On a broken structure's pieces object: the pieces shown are those of the debris level the
/// player chose (few, some or many). The first time its object becomes active (the break
/// activates it), it clones the chosen level's template under its own object, at the pose the
/// template has relative to its own parent (a template of the template store: its own pose),
/// and activates the copy, whose pieces join the physics at once: the break's blast, which
/// follows the activation, throws them. A level left empty falls back to the nearest level
/// that is set (medium before high for low, low before high for medium, medium before low for
/// high); with none set, the empty reference is reported and nothing is shown.
class DebrisDetail final : public Behaviour {
  RUBBLE_COMPONENT(DebrisDetail)
public:
  /// The pieces of each level, inactive until used.
  Ref<SceneObject> low;
  Ref<SceneObject> medium;
  Ref<SceneObject> high;

  /// Shows the chosen level's pieces, once.
  void OnEnable() override;

private:
  // Set once the pieces are shown; a later activation shows nothing more.
  bool shown = false;
};

}  // namespace rubble::game
