#include "destruction/BreakableStructure.h"

#include <array>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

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

}  // namespace

template <class Structure>
void BreakableStructure<Structure>::RegisterFields(TypeBuilder<Structure>& type) {
  type.Field("gameManager", &BreakableStructure::gameManager)
      .Field("oneTimeUsage", &BreakableStructure::oneTimeUsage, FieldUse::Runtime)
      .Field("hasNotRenderer", &BreakableStructure::hasNotRenderer)
      .Field("building1", &BreakableStructure::building1)
      .Field("building2", &BreakableStructure::building2)
      .Field("building3", &BreakableStructure::building3);
  if constexpr (std::is_same_v<Structure, OnTriggerEnablePieces>) type.Field("building4", &Structure::building4);
  type.Field("renderer", &BreakableStructure::renderer)
      .Field("_meshRenderer", &BreakableStructure::_meshRenderer, FieldUse::Runtime)
      .Field("explosion", &BreakableStructure::explosion)
      .Field("buildingExplosion", &BreakableStructure::buildingExplosion)
      .Field("pieces", &BreakableStructure::pieces)
      .Field("hasMorePieces", &BreakableStructure::hasMorePieces)
      .Field("morePieces", &BreakableStructure::morePieces)
      .Field("originals", &BreakableStructure::originals)
      .Field("blastSpeed", &BreakableStructure::blastSpeed)
      .Field("blastRadius", &BreakableStructure::blastRadius)
      .Field("blastLift", &BreakableStructure::blastLift);
}

namespace {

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
  if (!hasNotRenderer) _meshRenderer = this->Owner().template GetComponent<MeshRenderer>();
}

template <class Structure>
void BreakableStructure<Structure>::OnTriggerEnter(Collider& other) {
  using Rules = Kind<Structure>;
  SceneObject& striker = other.Owner();
  if (!striker.CompareTag("break") || oneTimeUsage) return;

  const auto flags = Rules::SmashFlags(static_cast<const Structure&>(*this));
  PlaySmash(flags);

  if constexpr (Rules::shakesCamera) {
    if (CameraShake* shake = CameraShake::FindActive(GetWorld())) shake->StartShake();
  }

  // The striking object: while isUfoEnabled is set it stays and an explosion is spawned at it,
  // otherwise it is used up; while isNotDestroyAble is set it is left untouched either way.
  const GameManager& game = *gameManager;
  if (game.isUfoEnabled) {
    if (!game.isNotDestroyAble) {
      const SceneObject& effect = *explosion;
      Clone(effect, striker.transform.Position(), effect.transform.Rotation());
    }
  } else if (!game.isNotDestroyAble) {
    Destroy(striker);
  }

  const Transform& own = OwnerTransform();
  Clone(*buildingExplosion, own.Position(), own.Rotation());
  HideIntactModel();
  pieces->SetActive(true);
  // The pieces were just switched on: the push reaches them, and whatever else lies loose around.
  if (blastSpeed > 0)
    Service<PhysicsWorld>().AddExplosionForce(blastSpeed, own.Position(), blastRadius, blastLift,
                                              ForceMode::VelocityChange);
  if (hasMorePieces) SwapMorePieces();

  // Last, so that a step that failed above leaves the structure breakable.
  oneTimeUsage = true;
}

template <class Structure>
void BreakableStructure<Structure>::HideIntactModel() {
  // The own renderer is switched off rather than the object, so its trigger stays in place
  // and later contacts still arrive (to be ignored).
  if (!hasNotRenderer) {
    _meshRenderer->SetEnabled(false);
    return;
  }
  if (Kind<Structure>::rendererOptional && !renderer) return;
  renderer->SetActive(false);
}

template <class Structure>
void BreakableStructure<Structure>::SwapMorePieces() {
  for (std::size_t i = 0; i < morePieces.size(); ++i) {
    morePieces[i]->SetActive(true);
    if (i >= originals.size()) {
      throw std::out_of_range("originals has no entry " + std::to_string(i) + " to match morePieces[" +
                              std::to_string(i) + "]");
    }
    originals[i]->SetActive(false);
  }
}

template class BreakableStructure<OnTriggerEnablePieces>;
template class BreakableStructure<OnTriggerBurnTrees>;

}  // namespace rubble::game
