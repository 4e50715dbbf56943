/*
 * Checks that the controller's isUfoEnabled flag goes up when the UFO becomes active and down when
 * it stops being so, by whichever route. The fixture leaves the UFO inactive with its controller
 * assigned, so each test picks the moment of activation.
 */
#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "flow/GameManager.h"
#include "weapons/OnEnableUfoBool.h"

namespace rubble::game {
namespace {

using test::DestructionTest;

// An inactive UFO whose OnEnableUfoBool points at the fixture's game controller.
class OnEnableUfoBoolTest : public DestructionTest {
protected:
  OnEnableUfoBoolTest() {
    ufo = &world.CreateObject("UFO");
    ufo->SetActive(false);
    ufo->AddComponent<OnEnableUfoBool>().gameManager = manager;
  }

  SceneObject* ufo = nullptr;
};

TEST_F(OnEnableUfoBoolTest, TheFlagFollowsTheUfosActiveState) {
  const struct {
    const char* name;
    void (*end)(World&, SceneObject&);
  } ends[] = {
      {"deactivated", [](World&, SceneObject& target) { target.SetActive(false); }},
      {"its parent deactivated",
       [](World& scene, SceneObject& target) {
         SceneObject& carrier = scene.CreateObject("Carrier");
         target.transform.SetParent(&carrier.transform);
         carrier.SetActive(false);
       }},
      {"destroyed while active", [](World& scene, SceneObject& target) { scene.Destroy(target); }},
  };
  for (const auto& each : ends) {
    SCOPED_TRACE(each.name);
    Ref<SceneObject> kept = ufo;
    ufo->SetActive(true);
    EXPECT_TRUE(manager->isUfoEnabled);
    // Cleared by hand so that the next activation has to set it; a leftover true would prove
    // nothing.
    manager->isUfoEnabled = false;
    ufo->SetActive(false);
    ufo->SetActive(true);
    EXPECT_TRUE(manager->isUfoEnabled) << "each activation sets it again";

    each.end(world, *ufo);
    Steps(1);
    EXPECT_FALSE(manager->isUfoEnabled);
    // Restores the inactive, parentless start for the next case. A survivor must leave the
    // deactivated carrier, or activating it would have no effect; a destroyed one is built anew.
    if (kept) {
      ufo->transform.SetParent(nullptr);
      ufo->SetActive(false);
    } else {
      ufo = &world.CreateObject("UFO");
      ufo->SetActive(false);
      ufo->AddComponent<OnEnableUfoBool>().gameManager = manager;
    }
  }

  // Something else set the flag: an inactive UFO that goes leaves it be.
  manager->isUfoEnabled = true;
  world.Destroy(*ufo);
  Steps(1);
  EXPECT_TRUE(manager->isUfoEnabled);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnEnableUfoBoolTest, AMissingControllerIsAFaultButOneAlreadyGoneIsNot) {
  ufo->GetComponent<OnEnableUfoBool>()->gameManager = nullptr;
  ufo->SetActive(true);
  EXPECT_TRUE(ErrorSays("gameManager"));
  // The missing controller has already logged an error, so the second half compares with this
  // count, not with zero.
  const std::size_t errors = log.Count(LogLevel::Error);

  // When the scene goes, the controller may go before the UFO.
  ufo->GetComponent<OnEnableUfoBool>()->gameManager = manager;
  // The UFO is still active here, so deactivating it below really does meet a controller that is
  // gone.
  world.Destroy(manager->Owner());
  Steps(1);
  ufo->SetActive(false);
  EXPECT_EQ(log.Count(LogLevel::Error), errors);
}

}  // namespace
}  // namespace rubble::game
