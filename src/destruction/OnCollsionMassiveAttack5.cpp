#include "destruction/OnCollsionMassiveAttack5.h"

#include "flow/GameManager.h"
#include "platform/physics/Collision.h"

namespace rubble::game {

RUBBLE_REGISTER(OnCollsionMassiveAttack5, type) {
  type.Field("oneTimeUsage", &OnCollsionMassiveAttack5::oneTimeUsage, FieldUse::Runtime)
      .Field("explosionFX", &OnCollsionMassiveAttack5::explosionFX)
      .Field("gameManager", &OnCollsionMassiveAttack5::gameManager);
}

namespace {

// The ground and the three kinds of structure.
bool SetsOffTheBlast(const SceneObject& hit) {
  return hit.CompareTag("ground") || hit.CompareTag("break") || hit.CompareTag("break2") || hit.CompareTag("Hit");
}

// The blast stands at a fixed height, whatever the height of the contact.
constexpr float kBlastHeight = 3;

}  // namespace

void OnCollsionMassiveAttack5::OnCollisionEnter(const Collision& collision) {
  if (!collision.object || !SetsOffTheBlast(*collision.object) || oneTimeUsage) return;
  gameManager->Category1MassiveAttack5();
  const glm::vec3 at = OwnerTransform().Position();
  const SceneObject& effect = *explosionFX;
  Clone(effect, {at.x, kBlastHeight, at.z}, effect.transform.Rotation()).SetActive(true);
  oneTimeUsage = true;
  Destroy(Owner());
}

}  // namespace rubble::game
