#include <gmock/gmock.h>

#include "platform/animation/Animator.h"
#include "platform/scene/SceneDump.h"
#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// The angle of the turn from one rotation to the other, in degrees; by the chord, which stays
// precise for nearly equal rotations where an arc cosine would not.
float Degrees(const glm::quat& a, const glm::quat& b) {
  const glm::quat near = glm::dot(a, b) < 0 ? -b : b;
  const float chord = glm::length(glm::vec4(a.x - near.x, a.y - near.y, a.z - near.z, a.w - near.w));
  return glm::degrees(4 * std::asin(std::min(1.0f, chord / 2)));
}

// Root, with the animator, over Arm/Tip and Flash (with a recorder labelled "flash"); the clips
// are tests/data/content/animations/. "rise" lasts 2 s: Arm from (0, 0, 0) to (0, 2, 0) and Tip
// from 0 to 90 degrees about y in the first second, Flash on from 0.5 s to 1.5 s.
class AnimatorTest : public EngineTest {
protected:
  AnimatorTest() {
    root = &world.CreateObject("Root");
    root->SetActive(false);
    arm = &world.CreateObject("Arm", root);
    arm->transform.SetLocalPosition({5, 5, 5});
    tip = &world.CreateObject("Tip", arm);
    flash = &world.CreateObject("Flash", root);
    flash->AddComponent<TestRecorder>().label = "flash";
    animator = &root->AddComponent<Animator>();
  }

  // Names the clip and switches the root on, which plays it.
  void Play(const char* clip) {
    animator->clip = AnimationClipRef(clip);
    root->SetActive(true);
  }
  glm::vec3 ArmAt() const { return arm->transform.LocalPosition(); }
  float TipDegrees() const { return glm::degrees(glm::angle(tip->transform.LocalRotation())); }

  SceneObject* root = nullptr;
  SceneObject* arm = nullptr;
  SceneObject* tip = nullptr;
  SceneObject* flash = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, PlaysInGameTimeFromItsFirstPoseAndLeavesTheLastAlone) {
  Play("rise");
  // The first pose is set as the animator is enabled, before any frame shows the rest pose.
  ExpectNear(ArmAt(), {0, 0, 0}, 0, "at the start");
  EXPECT_FALSE(flash->IsActiveSelf());
  EXPECT_TRUE(animator->IsPlaying());

  Frames(36);
  EXPECT_NEAR(animator->Time(), 0.6f, 1e-5f);
  ExpectNear(ArmAt(), {0, 1.2f, 0}, 1e-4f, "at 0.6 s");
  EXPECT_NEAR(TipDegrees(), 54, 0.01f);
  EXPECT_LT(Degrees(tip->transform.LocalRotation(), EulerDegrees({0, 54, 0})), 0.01f) << "about y";

  Frames(84);
  EXPECT_NEAR(animator->Time(), 2, 1e-5f);
  ExpectNear(ArmAt(), {0, 2, 0}, 1e-5f, "the last pose");
  Frames(2);
  EXPECT_FALSE(animator->IsPlaying()) << "the clip has ended";
  EXPECT_FLOAT_EQ(animator->Time(), 2);
  arm->transform.SetLocalPosition({9, 9, 9});
  Frames(5);
  ExpectNear(ArmAt(), {9, 9, 9}, 0, "an ended clip no longer writes its pose");
}

TEST_F(AnimatorTest, TheActiveTrackSwitchesADescendantOnAndOffWithItsCallbacks) {
  Play("rise");
  EXPECT_THAT(TakeEvents(), IsEmpty()) << "Flash is off from the first pose, never on for a moment";
  Frames(33);
  EXPECT_TRUE(flash->IsActiveInHierarchy());
  EXPECT_THAT(TakeEvents(), ElementsAre("flash.Awake", "flash.OnEnable", "flash.Start"));
  Frames(60);
  EXPECT_FALSE(flash->IsActiveSelf());
  EXPECT_THAT(TakeEvents(), ElementsAre("flash.OnDisable"));
}

TEST_F(AnimatorTest, APausedGameHoldsThePoseAndSpeedScalesThePlay) {
  engine.Clock().SetTimeScale(0);
  Play("rise");
  Frames(30);
  EXPECT_FLOAT_EQ(animator->Time(), 0);
  ExpectNear(ArmAt(), {0, 0, 0}, 0, "nothing moves at time scale 0");

  engine.Clock().SetTimeScale(0.5f);
  animator->speed = 2;
  Frames(18);
  EXPECT_NEAR(animator->Time(), 0.3f, 1e-5f);
  ExpectNear(ArmAt(), {0, 0.6f, 0}, 1e-4f);
}

TEST_F(AnimatorTest, SwitchingItOffFreezesThePoseAndSwitchingItOnPlaysFromTheStart) {
  Play("rise");
  Frames(36);
  animator->SetEnabled(false);
  EXPECT_FALSE(animator->IsPlaying());
  Frames(30);
  ExpectNear(ArmAt(), {0, 1.2f, 0}, 1e-4f, "frozen by disabling");
  EXPECT_NEAR(animator->Time(), 0.6f, 1e-5f);
  EXPECT_TRUE(flash->IsActiveSelf());

  animator->SetEnabled(true);
  ExpectNear(ArmAt(), {0, 0, 0}, 0, "enabled again: the start at once");
  EXPECT_FLOAT_EQ(animator->Time(), 0);
  EXPECT_FALSE(flash->IsActiveSelf());
  Frames(36);
  ExpectNear(ArmAt(), {0, 1.2f, 0}, 1e-4f, "and the same play again");

  root->SetActive(false);
  Frames(30);
  ExpectNear(ArmAt(), {0, 1.2f, 0}, 1e-4f, "frozen by deactivating the object");
  root->SetActive(true);
  ExpectNear(ArmAt(), {0, 0, 0}, 0, "activated again: the start");

  Frames(12);
  animator->Play();
  EXPECT_FLOAT_EQ(animator->Time(), 0);
  ExpectNear(ArmAt(), {0, 0, 0}, 0, "Play starts over");
}

TEST_F(AnimatorTest, ALoopingClipPlaysOnWithoutEnd) {
  Play("sway");  // the animator's own object up and down: 0 to 1 m and back in 2 s
  Frames(150);
  EXPECT_TRUE(animator->IsPlaying());
  EXPECT_NEAR(animator->Time(), 0.5f, 1e-4f) << "kept within the clip";
  EXPECT_NEAR(root->transform.LocalPosition().y, 0.5f, 1e-3f);
  Frames(30);
  EXPECT_NEAR(root->transform.LocalPosition().y, 1, 1e-3f);
}

TEST_F(AnimatorTest, ATrackWithoutItsTargetIsLoggedOnceAndSkipped) {
  Play("ghost");  // "Ghost" and "Arm", both up over a second
  Frames(30);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("\"Ghost\", which is not there", LogLevel::Error));
  ExpectNear(ArmAt(), {0, 1, 0}, 1e-4f, "the other track plays");

  // A target destroyed later is reported once too, for each of its tracks.
  root->SetActive(false);
  Play("rise");
  world.Destroy(*arm);
  Frames(36);
  EXPECT_TRUE(log.Contains("\"Arm\", which is not there", LogLevel::Error));
  EXPECT_TRUE(log.Contains("\"Arm/Tip\", which is not there", LogLevel::Error));
  EXPECT_EQ(log.Count(LogLevel::Error), 3u);
  EXPECT_TRUE(flash->IsActiveSelf()) << "the tracks that have their target play on";
}

TEST_F(AnimatorTest, ACloneAnimatesItsOwnObjects) {
  Play("rise");
  Frames(36);
  SceneObject& copy = world.Clone(*root);
  SceneObject* copiedArm = copy.transform.Find("Arm") ? &copy.transform.Find("Arm")->Owner() : nullptr;
  ASSERT_TRUE(copiedArm);
  ExpectNear(copiedArm->transform.LocalPosition(), {0, 0, 0}, 0, "the copy starts its own play");
  ExpectNear(ArmAt(), {0, 1.2f, 0}, 1e-4f, "the original is left where it was");
  Frames(36);
  ExpectNear(copiedArm->transform.LocalPosition(), {0, 1.2f, 0}, 1e-4f);
  ExpectNear(ArmAt(), {0, 2, 0}, 1e-4f);
  EXPECT_EQ(DumpComponent(*copy.GetComponent<Animator>())["fields"]["clip"], "rise");
  EXPECT_NEAR(DumpComponent(*animator)["fields"]["time"].get<float>(), 1.2f, 1e-4f) << "dumps show the play time";
}

TEST(AnimatorDemoTest, TheDemoScenesMarkerBobsTurnsAndGlints) {
  Engine engine;  // the game's own content
  ASSERT_TRUE(engine.Scenes().LoadBuildList());
  ASSERT_TRUE(engine.Scenes().LoadNow("Demo"));
  SceneObject* gem = engine.GetWorld().FindPath("Marker/Gem");
  SceneObject* glint = engine.GetWorld().FindPath("Marker/Gem/Glint");
  ASSERT_TRUE(gem && glint);
  float lowest = 1e9f, highest = -1e9f, turned = 0;
  bool glinted = false;
  for (int frame = 0; frame < 240; ++frame) {
    engine.RunFrame(1.0 / 60);
    lowest = std::min(lowest, gem->transform.LocalPosition().y);
    highest = std::max(highest, gem->transform.LocalPosition().y);
    turned = std::max(turned, glm::degrees(glm::angle(gem->transform.LocalRotation())));
    glinted = glinted || glint->IsActiveInHierarchy();
  }
  EXPECT_GT(highest - lowest, 0.5f) << "it bobs";
  EXPECT_GT(turned, 170) << "it turns";
  EXPECT_TRUE(glinted);
  EXPECT_FALSE(glint->IsActiveSelf()) << "only for a moment";
}

}  // namespace
}  // namespace rubble::test
