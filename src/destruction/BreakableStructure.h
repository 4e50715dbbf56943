#pragma once

#include "platform/core/Behaviour.h"

namespace rubble {
class Collider;
}

namespace rubble::game {

/// The break that buildings (OnTriggerEnablePieces) and trees (OnTriggerBurnTrees) share: the
/// first time something tagged "break" enters the structure's trigger, it plays its smash
/// sound, deals with the striking object as the game-wide flags of GameManager say, spawns its
/// building explosion where it stands, hides its intact model and shows its pieces.
///
/// `Structure` is the behaviour itself, which holds the fields; the few points in which the two
/// kinds of structure differ are kept together in BreakableStructure.cpp. The structure counts
/// as broken only once every step has been done, so content with a reference left empty fails
/// at that step and leaves the structure breakable on the next contact.
template <class Structure>
class BreakableStructure : public Behaviour {
public:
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

private:
  void HideIntactModel(Structure& self);
  void SwapMorePieces(Structure& self);
};

}  // namespace rubble::game
