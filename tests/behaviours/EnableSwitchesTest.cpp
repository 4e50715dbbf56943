/*
 * Checks behaviours that act at once when their object is switched on, by setting active flags,
 * colliders, sprites or buttons on other objects. Each test builds a behaviour on an inactive
 * object, fills in its references, activates the object and reads the targets straight afterwards
 * without running a frame. Most switches are tried more than once or through a named operation
 * too, and the last tests cover empty lists and an empty reference.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "behaviours/OnENableDiableObjlist.h"
#include "behaviours/OnEnableCallFunction.h"
#include "behaviours/OnEnableCheckSprites.h"
#include "behaviours/OnEnableDisableBoxCollider.h"
#include "behaviours/OnEnableDisableObject.h"
#include "behaviours/OnEnableDisableUpperBuilding.h"
#include "behaviours/OnEnableEnableObject.h"
#include "platform/core/Operations.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"

namespace rubble::game {
namespace {

using test::EngineTest;

// A switch object, inactive until the test activates it, and named targets to point it at.
class EnableSwitchesTest : public EngineTest {
protected:
  // Starts inactive so that a test can add a behaviour and set its fields before the behaviour is
  // first enabled.
  EnableSwitchesTest() {
    switchObject = &world.CreateObject("Switch");
    switchObject->SetActive(false);
  }

  // The flag is set before the caller adds anything, so behaviours put on an inactive target do
  // not run yet.
  SceneObject& Target(const std::string& name, bool active) {
    SceneObject& made = world.CreateObject(name);
    made.SetActive(active);
    return made;
  }
  Image& MakeImage(const std::string& name, const std::string& sprite) {
    Image& image = world.CreateObject(name).AddComponent<Image>();
    image.sprite = SpriteRef(sprite);
    return image;
  }

  SceneObject* switchObject = nullptr;
};

// Each object switch: the targets' active flags before and after the activation.
struct ObjectSwitchCase {
  const char* name;
  // Flags by target index. The number of entries also decides how many targets are created, and
  // add must hand them out in the same order.
  std::vector<bool> before;
  std::vector<bool> after;
  std::function<void(SceneObject& holder, const std::vector<SceneObject*>& targets)> add;
};

TEST_F(EnableSwitchesTest, EachObjectSwitchSetsItsTargetsWhenItsObjectBecomesActive) {
  const ObjectSwitchCase cases[] = {
      {"OnEnableDisableObject", {true}, {false},
       [](SceneObject& holder, const auto& targets) { holder.AddComponent<OnEnableDisableObject>().obj = targets[0]; }},
      {"OnEnableEnableObject", {false}, {true},
       [](SceneObject& holder, const auto& targets) { holder.AddComponent<OnEnableEnableObject>().obj = targets[0]; }},
      {"OnEnableDisableUpperBuilding", {false, false, true, true}, {true, true, false, false},
       [](SceneObject& holder, const auto& targets) {
         // Targets 0 and 1 are the shattered parts that come on, 2 and 3 the buildings that go
         // off.
         auto& swap = holder.AddComponent<OnEnableDisableUpperBuilding>();
         swap.shattered1 = targets[0];
         swap.shattered2 = targets[1];
         swap.buildings = targets[2];
         swap.buildings2 = targets[3];
       }},
      {"OnENableDiableObjlist", {true, true, false}, {false, false, false},
       [](SceneObject& holder, const auto& targets) {
         // The third target is off from the start and has to stay off: the list switches off and
         // does not toggle.
         auto& lights = holder.AddComponent<OnENableDiableObjlist>();
         for (SceneObject* target : targets) lights.light.emplace_back(target);
       }},
  };
  for (const ObjectSwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject& holder = Target(c.name, false);
    std::vector<SceneObject*> targets;
    for (std::size_t i = 0; i < c.before.size(); ++i)
      targets.push_back(&Target(std::string(c.name) + " target " + std::to_string(i), c.before[i]));
    c.add(holder, targets);

    // Twice: no guard, and each time is in full.
    for (int activation = 1; activation <= 2; ++activation) {
      // Puts the targets back to their starting flags, so the second activation has the full work
      // to do again.
      for (std::size_t i = 0; i < targets.size(); ++i) targets[i]->SetActive(c.before[i]);
      holder.SetActive(true);
      std::vector<bool> after;
      for (SceneObject* target : targets) after.push_back(target->IsActiveSelf());
      EXPECT_EQ(after, c.after) << "activation " << activation;
      holder.SetActive(false);
      // Switching the holder off must not undo anything; the targets keep the flags that the
      // activation gave them.
      for (std::size_t i = 0; i < targets.size(); ++i) EXPECT_EQ(targets[i]->IsActiveSelf(), c.after[i]);
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EnableSwitchesTest, OnEnableDisableBoxColliderSwitchesOffExactlyTheChosenCollider) {
  for (bool hasMeshCol : {false, true}) {
    SCOPED_TRACE(hasMeshCol ? "hasMeshCol" : "box");
    SceneObject& holder = Target("Piece", false);
    auto& behaviour = holder.AddComponent<OnEnableDisableBoxCollider>();
    BoxCollider& box = holder.AddComponent<BoxCollider>();
    MeshCollider& mesh = holder.AddComponent<MeshCollider>();
    behaviour.col = &box;
    behaviour.col2 = &mesh;
    behaviour.hasMeshCol = hasMeshCol;

    holder.SetActive(true);
    // The flag picks the collider to disable: true takes col2, the mesh, and leaves the box on;
    // false takes col, the box, and leaves the mesh on.
    EXPECT_EQ(box.IsEnabled(), hasMeshCol);
    EXPECT_EQ(mesh.IsEnabled(), !hasMeshCol);
  }
  // The one not chosen may be left empty.
  SceneObject& holder = Target("Lone box", false);
  // Neither col2 nor hasMeshCol is set, so this relies on the flag being false by default, and the
  // empty col2 must not be reported as an error.
  auto& behaviour = holder.AddComponent<OnEnableDisableBoxCollider>();
  BoxCollider& box = holder.AddComponent<BoxCollider>();
  behaviour.col = &box;
  holder.SetActive(true);
  EXPECT_FALSE(box.IsEnabled());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EnableSwitchesTest, OnEnableCheckSpritesResetsEveryImageOnActivationAndWhenAsked) {
  auto& sprites = switchObject->AddComponent<OnEnableCheckSprites>();
  sprites.s1 = SpriteRef("ui/rect blue");
  Image& first = MakeImage("Icon1", "ui/rect red");
  Image& second = MakeImage("Icon2", "ui/pentagon red");
  sprites.objs = {&first, &second};

  switchObject->SetActive(true);
  EXPECT_EQ(first.sprite, sprites.s1);
  EXPECT_EQ(second.sprite, sprites.s1);

  // The object stays active here, so no new activation can restore the sprite and the operation
  // has to do it.
  first.sprite = SpriteRef("ui/rect red");
  const OperationInfo* reset = sprites.Type().FindOperation("ResetSprites");
  ASSERT_NE(reset, nullptr);
  EXPECT_TRUE(InvokeOperation(sprites, *reset, {}));
  EXPECT_EQ(first.sprite, sprites.s1);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EnableSwitchesTest, OnEnableCallFunctionResetsOnActivationAndReLocksOnEachDeactivationWhenAsked) {
  // The panel is never activated, so its own sprite reset does not run by itself. A restored icon
  // therefore shows that the switch called it.
  SceneObject& spritesObject = Target("Panel", false);
  auto& sprites = spritesObject.AddComponent<OnEnableCheckSprites>();
  sprites.s1 = SpriteRef("ui/rect blue");
  Image& icon = MakeImage("Icon", "ui/rect red");
  sprites.objs = {&icon};
  SceneObject& adBtn = Target("AdButton", false);
  Button& attackBtn = world.CreateObject("AttackButton").AddComponent<Button>();
  auto& call = switchObject->AddComponent<OnEnableCallFunction>();
  call._OnEnableCheckSprites = &sprites;
  call.adBtn = &adBtn;
  call.attackBtn = &attackBtn;

  // Both settings use the same objects. The flag changes while the switch is off, and the round's
  // starting state is set anew each time.
  for (bool hasDisableFunction : {false, true}) {
    SCOPED_TRACE(hasDisableFunction ? "hasDisableFunction" : "no disable function");
    call.hasDisableFunction = hasDisableFunction;
    for (int round = 1; round <= 2; ++round) {
      // Starts from the wrong sprite, an unlocked attack button and a hidden ad button, so a
      // leftover from the previous round cannot pass for a result.
      icon.sprite = SpriteRef("ui/rect red");
      attackBtn.interactable = true;
      adBtn.SetActive(false);

      switchObject->SetActive(true);
      EXPECT_EQ(icon.sprite, sprites.s1) << "round " << round;
      // Activation resets the sprites only; the buttons change on deactivation.
      EXPECT_TRUE(attackBtn.interactable);
      EXPECT_FALSE(adBtn.IsActiveSelf());

      switchObject->SetActive(false);
      // With the flag set, deactivation locks the attack button and shows the ad button. Without
      // it both stay as they were.
      EXPECT_EQ(attackBtn.interactable, !hasDisableFunction) << "round " << round;
      EXPECT_EQ(adBtn.IsActiveSelf(), hasDisableFunction) << "round " << round;
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(EnableSwitchesTest, EmptyListsDoNothing) {
  switchObject->AddComponent<OnENableDiableObjlist>();
  switchObject->AddComponent<OnEnableCheckSprites>().s1 = SpriteRef("ui/rect blue");
  switchObject->SetActive(true);
  EXPECT_TRUE(switchObject->IsActiveSelf());
  // Counts lines of every level, so even a warning about an empty list would fail.
  EXPECT_EQ(log.lines.size(), 0u);
}

TEST_F(EnableSwitchesTest, AnEmptyReferenceIsLoggedAndSkipsTheRestOfTheSwitch) {
  SceneObject& shattered1 = Target("Shattered1", false);
  SceneObject& shattered2 = Target("Shattered2", false);
  SceneObject& buildings2 = Target("Buildings2", true);
  auto& swap = switchObject->AddComponent<OnEnableDisableUpperBuilding>();
  swap.shattered1 = &shattered1;
  swap.shattered2 = &shattered2;
  // The empty field comes third in the order the switch works in, so there are steps on both sides
  // of it to check.
  swap.buildings2 = &buildings2;  // buildings left empty

  switchObject->SetActive(true);
  // The message names the behaviour, the method, the object and the field, which is enough to find
  // the empty reference in a scene.
  EXPECT_TRUE(log.Contains("OnEnableDisableUpperBuilding.OnEnable on \"Switch\", field buildings:", LogLevel::Error));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(shattered1.IsActiveSelf()) << "the steps before the empty one happened";
  EXPECT_TRUE(shattered2.IsActiveSelf());
  // Still on because the switch stopped at the empty field before it got here.
  EXPECT_TRUE(buildings2.IsActiveSelf()) << "the steps after it are skipped";
  EXPECT_TRUE(switchObject->IsActiveInHierarchy()) << "the game goes on";
}

}  // namespace
}  // namespace rubble::game
