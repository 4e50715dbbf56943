#pragma once

#include <vector>

#include "destruction/BreakableStructure.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {
class MeshRenderer;
}

namespace rubble::game {

class GameManager;

/// A tree or other burnable scenery that breaks the first time something tagged "break" enters
/// its trigger: smash sound, its building explosion, intact model hidden and its pieces shown.
class OnTriggerBurnTrees final : public BreakableStructure<OnTriggerBurnTrees> {
  RUBBLE_COMPONENT(OnTriggerBurnTrees)
public:
  /// The game controller whose isUfoEnabled and isNotDestroyAble decide the striking object's fate.
  Ref<GameManager> gameManager;

private:
  // Set once the structure has broken; nothing resets it.
  bool oneTimeUsage = false;

public:
  /// The building's own object has no mesh renderer: its intact model is `renderer`.
  bool hasNotRenderer = false;
  /// Smash sounds 1 to 3: the first flag set picks the sound; none set, the break is silent.
  bool building1 = false;
  bool building2 = false;
  bool building3 = false;
  /// The intact model deactivated on a break when hasNotRenderer is set; it must then be set.
  Ref<SceneObject> renderer;

private:
  // The own object's mesh renderer, found before the first frame unless hasNotRenderer.
  Ref<MeshRenderer> _meshRenderer;

public:
  /// Template cloned at the striking object while isUfoEnabled is set.
  Ref<SceneObject> explosion;
  /// Template cloned at the structure's own position and rotation on the break.
  Ref<SceneObject> buildingExplosion;
  /// The pre-broken model, inactive until the break.
  Ref<SceneObject> pieces;
  /// Whether morePieces and originals are swapped too.
  bool hasMorePieces = false;
  /// Further broken parts, activated on the break.
  std::vector<Ref<SceneObject>> morePieces;
  /// The intact counterparts of morePieces, entry for entry, deactivated on the break.
  std::vector<Ref<SceneObject>> originals;

  friend class BreakableStructure<OnTriggerBurnTrees>;
};

extern template class BreakableStructure<OnTriggerBurnTrees>;

}  // namespace rubble::game
