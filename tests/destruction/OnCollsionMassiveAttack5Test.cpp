/*
 * Drops a bomb on differently tagged boxes and checks what the landing sets off: a blast clone,
 * the "nuke" sound, the massive attack and the bomb's own removal. The first test uses contacts
 * found by the physics, one target after another in the same scene. The second calls the collision
 * hook directly, which puts two contacts before the next step.
 */
#include <string>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "destruction/OnCollsionMassiveAttack5.h"
#include "flow/GameManager.h"
#include "platform/core/CallbackBoundary.h"
#include "support/VectorExpect.h"

namespace rubble::game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::DestructionTest;
using test::ExpectNear;

const glm::quat kBlastTurn = EulerDegrees({0, 0, 15});

class OnCollsionMassiveAttack5Test : public DestructionTest {
protected:
  OnCollsionMassiveAttack5Test() { blast = &Template("Blast", {0, 0, 0}, kBlastTurn); }

  // The bomb, falling at `at`.
  OnCollsionMassiveAttack5& Bomb(glm::vec3 at) {
    OnCollsionMassiveAttack5& bomb =
        Projectile("Bomb", "Untagged", at, {0, -30, 0}, 1).AddComponent<OnCollsionMassiveAttack5>();
    bomb.explosionFX = blast;
    bomb.gameManager = manager;
    return bomb;
  }

  SceneObject* blast = nullptr;
};

TEST_F(OnCollsionMassiveAttack5Test, TheGroundAndTheStructuresSetOffOneBlastAtHeightThree) {
  const struct {
    const char* tag;
    float height;  // of what the bomb lands on
    bool blasts;
  } cases[] = {
      {"ground", 0, true},     {"break", 12, true},  {"break2", -6, true}, {"Hit", 20, true},
      {"blank", 0, false},     {"Untagged", 0, false}, {"Player", 0, false},
  };
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    // Targets are 6 wide and 20 apart, so what one case leaves behind stays clear of the next.
    x += 20;
    manager->upperCollider->SetActive(false);
    TakeSounds();
    Box("Target", {x, c.height, 0}, test::Motion::Static, false, {6, 1, 6}).SetTag(c.tag);
    // The bomb's lower face starts 3 above the target's top. At 30 units a second and 0.02 s a
    // step it lands after about 5 of the 10 steps.
    Ref<SceneObject> bomb = &Bomb({x, c.height + 4, 1}).Owner();
    // Blasts of earlier cases stay in the scene, so the check below looks for one more than this
    // count.
    const std::size_t before = Roots("Blast").size();
    Steps(10);

    EXPECT_EQ(static_cast<bool>(bomb), !c.blasts) << "the bomb removes itself";
    EXPECT_EQ(manager->upperCollider->IsActiveSelf(), c.blasts) << "the massive attack ran";
    if (c.blasts) EXPECT_THAT(TakeSounds(), ElementsAre("nuke"));
    else EXPECT_THAT(TakeSounds(), IsEmpty());
    ASSERT_EQ(Roots("Blast").size(), before + (c.blasts ? 1 : 0));
    if (c.blasts) {
      const SceneObject& made = *Roots("Blast").back();
      // At the bomb's place, nudged a little by the landing, and at exactly 3 whatever it landed on.
      ExpectNear(made.transform.Position(), {x, 3, 1}, 0.01f);
      EXPECT_EQ(made.transform.Position().y, 3);
      EXPECT_NEAR(glm::dot(made.transform.Rotation(), kBlastTurn), 1, 1e-5f) << "the template's own";
      EXPECT_TRUE(made.IsActiveSelf()) << "activated, though its template is not";
    }
    if (bomb) world.Destroy(*bomb);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnCollsionMassiveAttack5Test, GoesOffOnceThoughItTouchesMoreThanOneThing) {
  OnCollsionMassiveAttack5& bomb = Bomb({0, 50, 0});
  // Both boxes lie far below the bomb, so the contacts made by hand are the ones that count.
  SceneObject& ground = Box("Ground", {0, -100, 0});
  ground.SetTag("ground");
  SceneObject& house = Box("House", {0, -200, 0});
  house.SetTag("break");
  const auto land = [&](SceneObject& on) {
    RunGuarded(bomb, "OnCollisionEnter", [&] {
      bomb.OnCollisionEnter({.collider = on.GetComponent<BoxCollider>().Get(), .object = &on});
    });
  };
  // No step runs between the two calls, so the bomb still exists at the second contact and must
  // itself refuse to blast again.
  land(ground);
  land(house);
  EXPECT_EQ(Roots("Blast").size(), 1u);
  EXPECT_THAT(TakeSounds(), ElementsAre("nuke"));
  Ref<SceneObject> gone = &bomb.Owner();
  Steps(1);
  EXPECT_FALSE(gone);
}

}  // namespace
}  // namespace rubble::game
