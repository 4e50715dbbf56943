#include "destruction/BreakableStructure.h"

#include <array>
#include <span>
#include <stdexcept>
#include <string>

#include "audio/SoundManager.h"
#include "destruction/OnTriggerBurnTrees.h"
#include "destruction/OnTriggerEnablePieces.h"
#include "flow/GameManager.h"
#include "platform/controls/CameraShake.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/MeshRenderer.h"

namespace rubble::game {
namespace {

// What sets the two kinds of structure apart; everything else about the break is shared.
template <class Structure>
struct Kind;

template <>
struct Kind<OnTriggerEnablePieces> {
  static std::array<bool, 4> SmashFlags(const OnTriggerEnablePieces& s) {
    return {s.building1, s.building2, s.building3, s.building4};
  }
  static constexpr bool shakesCamera = true;
  // A building whose intact model is a separate object may leave that object empty.
  static constexpr bool rendererOptional = true;
};

template <>
struct Kind<OnTriggerBurnTrees> {
  static std::array<bool, 3> SmashFlags(const OnTriggerBurnTrees& s) { return {s.building1, s.building2, s.building3}; }
  static constexpr bool shakesCamera = false;
  static constexpr bool rendererOptional = false;
};

// Plays the smash sound of the first flag that is set, BuildingSmash1 for the first flag and
// so on; with no flag set nothing plays.
void PlaySmash(std::span<const bool> flags) {
  using Smash = void (SoundManager::*)();
  static constexpr std::array<Smash, 4> kSmashes = {&SoundManager::BuildingSmash1, &SoundManager::BuildingSmash2,
                                                    &SoundManager::BuildingSmash3, &SoundManager::BuildingSmash4};
  for (std::size_t i = 0; i < flags.size() && i < kSmashes.size(); ++i) {
    if (flags[i]) {
      (SoundManager::instance.Deref().*kSmashes[i])();
      return;
    }
  }
}

}  // namespace

template <class Structure>
void BreakableStructure<Structure>::Start() {
  Structure& self = static_cast<Structure&>(*this);
  if (!self.hasNotRenderer) self._meshRenderer = Owner().GetComponent<MeshRenderer>();
}

template <class Structure>
void BreakableStructure<Structure>::OnTriggerEnter(Collider& other) {
  using Rules = Kind<Structure>;
  Structure& self = static_cast<Structure&>(*this);
  SceneObject& striker = other.Owner();
  if (!striker.CompareTag("break") || self.oneTimeUsage) return;

  const auto flags = Rules::SmashFlags(self);
  PlaySmash(flags);

  if constexpr (Rules::shakesCamera) {
    if (CameraShake* shake = CameraShake::FindActive(GetWorld())) shake->StartShake();
  }

  // The striking object: while isUfoEnabled is set it stays and an explosion is spawned at it,
  // otherwise it is used up; while isNotDestroyAble is set it is left untouched either way.
  const GameManager& game = *self.gameManager;
  if (game.isUfoEnabled) {
    if (!game.isNotDestroyAble) {
      const SceneObject& effect = *self.explosion;
      Clone(effect, striker.transform.Position(), effect.transform.Rotation());
    }
  } else if (!game.isNotDestroyAble) {
    Destroy(striker);
  }

  const Transform& own = OwnerTransform();
  Clone(*self.buildingExplosion, own.Position(), own.Rotation());
  HideIntactModel(self);
  self.pieces->SetActive(true);
  // The pieces were just switched on: the push reaches them, and whatever else lies loose around.
  if (blastSpeed > 0)
    Service<PhysicsWorld>().AddExplosionForce(blastSpeed, own.Position(), blastRadius, blastLift,
                                              ForceMode::VelocityChange);
  if (self.hasMorePieces) SwapMorePieces(self);

  // Last, so that a step that failed above leaves the structure breakable.
  self.oneTimeUsage = true;
}

template <class Structure>
void BreakableStructure<Structure>::HideIntactModel(Structure& self) {
  // The own renderer is switched off rather than the object, so its trigger stays in place
  // and later contacts still arrive (to be ignored).
  if (!self.hasNotRenderer) {
    self._meshRenderer->SetEnabled(false);
    return;
  }
  if (Kind<Structure>::rendererOptional && !self.renderer) return;
  self.renderer->SetActive(false);
}

template <class Structure>
void BreakableStructure<Structure>::SwapMorePieces(Structure& self) {
  for (std::size_t i = 0; i < self.morePieces.size(); ++i) {
    self.morePieces[i]->SetActive(true);
    if (i >= self.originals.size()) {
      throw std::out_of_range("originals has no entry " + std::to_string(i) + " to match morePieces[" +
                              std::to_string(i) + "]");
    }
    self.originals[i]->SetActive(false);
  }
}

template class BreakableStructure<OnTriggerEnablePieces>;
template class BreakableStructure<OnTriggerBurnTrees>;

}  // namespace rubble::game
