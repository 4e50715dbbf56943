#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {
class Collider;
class MeshRenderer;
}  // namespace rubble

namespace rubble::game {

class GameManager;

/// The break that buildings (OnTriggerEnablePieces) and trees (OnTriggerBurnTrees) share: the
/// first time something tagged "break" enters the structure's trigger, it plays its smash
/// sound, deals with the striking object as the game-wide flags of GameManager say, spawns its
/// building explosion where it stands, hides its intact model, shows its pieces and throws them.
///
/// `Structure` is the behaviour itself; the few points in which the two kinds of structure
/// differ (a fourth smash sound, the camera shake, whether a separate intact model may be left
/// empty) are kept together in BreakableStructure.cpp. The structure counts as broken only once
/// every step has been done, so content with a reference left empty fails at that step and
/// leaves the structure breakable on the next contact.
template <class Structure>
class BreakableStructure : public Behaviour {
public:
  /// The game controller whose isUfoEnabled and isNotDestroyAble decide the striking object's fate.
  Ref<GameManager> gameManager;

private:
  // Set once the structure has broken; nothing resets it.
  bool oneTimeUsage = false;

public:
  /// The structure's own object has no mesh renderer: its intact model is `renderer`.
  bool hasNotRenderer = false;
  /// Smash sounds 1 to 3 (a building has a fourth): the first flag set picks the sound; none
  /// set, the break is silent.
  bool building1 = false;
  bool building2 = false;
  bool building3 = false;
  /// The intact model deactivated on a break when hasNotRenderer is set.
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
  /// How hard the break throws the loose pieces around the structure: the speed in metres a
  /// second given to a piece at the structure's origin, falling to nothing at `blastRadius`
  /// metres; `blastLift` metres below the origin is where the push comes from, so the pieces
  /// fly up and out. 0 throws nothing.
  float blastSpeed = 6;
  float blastRadius = 8;
  float blastLift = 1;

  /// Finds the structure's own mesh renderer, unless its intact model is a separate object.
  void Start() override;
  /// The break, on the first contact of something tagged "break".
  void OnTriggerEnter(Collider& other) override;

protected:
  /// Registers the fields in the order content and dumps know them, a building's fourth smash
  /// sound among them.
  static void RegisterFields(TypeBuilder<Structure>& type);

private:
  void HideIntactModel();
  void SwapMorePieces();
};

}  // namespace rubble::game
