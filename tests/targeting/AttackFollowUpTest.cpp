/*
 * Checks what follows a launch: delayed bursts, modes that end, bombs set off and removed, the
 * laser that follows the pointer, and failures on empty references. A test typically selects an
 * attack and presses on a scene point, then moves the clock on and looks at the flags, the log and
 * the scene's new roots, found by comparison with a list taken beforehand. Waits are measured in
 * game time, which a rocket slows to half speed and a pause stops, so the moments to check are set
 * against the engine's clock and not against a number of frames.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "platform/audio/AudioSystem.h"
#include "platform/controls/CameraShake.h"
#include "platform/physics/SphereCollider.h"
#include "platform/ui/Button.h"
#include "support/VectorExpect.h"
#include "targeting/DragHandler.h"
#include "targeting/MousePosition.h"
#include "targeting/TargetingFixture.h"

namespace rubble::game {
namespace {

using test::ExpectNear;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr float kNear = 1e-2f;  // a ray meets a face only to within a few thousandths
constexpr double kFrame = 1.0 / 60.0;

class AttackFollowUpTest : public TargetingTest {
protected:
  /// Selects `attack`, presses on `point` and runs the frame of the release as well.
  void Launch(int attack, glm::vec3 point) {
    // A failed ASSERT leaves this helper but not the test that called it, which goes on to its own
    // checks.
    ASSERT_TRUE(Call("Attack" + std::to_string(attack) + "Selected"));
    Press(ScreenOf(point));
    // Press leaves the release queued, so this second frame handles it; the attack itself was
    // launched in the frame before.
    Frames(1);
  }
  // A quaternion and its negative describe the same turn, hence the absolute value. The dot
  // product of unit quaternions is the cosine of half the angle between them, so this bound lets
  // through a difference of about half a degree.
  static bool SameTurn(const glm::quat& a, const glm::quat& b) { return std::abs(glm::dot(a, b)) > 1 - 1e-5f; }
  bool LogHas(const std::string& fragment) const { return log.Contains(fragment, LogLevel::Error); }
  // The middle of the fixture's DragHandle box: {1150, 20} plus half of {100, 80}.
  glm::vec2 HandleCentre() const { return {1200, 60}; }
  double Now() { return engine.Clock().ElapsedTime(); }
  /// Runs frames until the game's elapsed time reaches `time`.
  void AdvanceTo(double time) { AdvanceGame(time - Now()); }
};

TEST_F(AttackFollowUpTest, RocketsAndFireworksBurstAtTheHitAQuarterAndAThirdOfAGameSecondAfterEachLaunch) {
  const struct {
    int attack;
    const char* burst;
    double after;
  } cases[] = {{1, "Explosion1", 0.25}, {4, "Fireworks4", 0.35}};  // attack 4 last: it moves the ground
  for (const auto& each : cases) {
    SCOPED_TRACE(each.burst);
    const auto before = Roots();
    Launch(each.attack, kBlankPoint);
    // Launch ran one frame after the press, so a frame is taken off to get back to the launch. If
    // the slow motion already halved that frame the result is 1/120 s early, which the margins of
    // 0.04 s below absorb.
    const double launched = Now() - kFrame;
    if (each.attack == 1) Press(ScreenOf(kHitPoint));  // attack 1 stays selected: one more rocket
    // Stops short of the burst even with the last frame's overshoot: for attack 1 at 0.21 s plus
    // less than 1/60 s, under 0.25 s.
    AdvanceTo(launched + each.after - 0.04);
    EXPECT_EQ(engine.Clock().TimeScale(), 0.5f) << "the launch slowed the game: the waits are in game time";
    EXPECT_THAT(NewRootsNamed(before, each.burst), IsEmpty());

    // Late enough for the second rocket too, which set off only one or two frames after the first.
    AdvanceTo(launched + each.after + 0.04);
    const std::vector<SceneObject*> bursts = NewRootsNamed(before, each.burst);
    // An ASSERT, because the lines below index the list.
    ASSERT_EQ(bursts.size(), each.attack == 1 ? 2u : 1u);
    ExpectNear(bursts[0]->transform.Position(), kBlankPoint, kNear);
    if (each.attack == 1) ExpectNear(bursts[1]->transform.Position(), kHitPoint, kNear);
    for (const SceneObject* burst : bursts) {
      EXPECT_FALSE(burst->IsActiveSelf()) << "it keeps its template's state";
      EXPECT_TRUE(SameTurn(burst->transform.Rotation(), Template(each.burst).transform.Rotation()));
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AttackFollowUpTest, TheIndestructibleModeEndsFifteenGameSecondsAfterTentaclesOrStormAndThreeAfterLightning) {
  const struct {
    int attack;
    glm::vec3 at;
    bool shakes;  // at once and 5 s later
    double modeEnds;
  } cases[] = {{16, kHitPoint, true, 15}, {18, kBlankPoint, true, 15}, {17, kBreakPoint, false, 3}};
  // Apart from 0.6, which lies past the first shake, the moments stand 0.02 s either side of a
  // boundary. That is more than a frame of 1/60 s, so a wait for 2.98 s ends by about 2.997 s and
  // is still before the change at 3 s.
  const double checkpoints[] = {0.6, 2.98, 3.02, 4.98, 5.02, 14.98, 15.02};
  for (const auto& each : cases) {
    SCOPED_TRACE("attack " + std::to_string(each.attack));
    manager->isNotDestroyAble = true;  // as the attack's button leaves it
    Launch(each.attack, each.at);
    const double launched = Now() - kFrame;
    EXPECT_EQ(shake->IsShaking(), each.shakes) << "at once";
    for (const double at : checkpoints) {
      AdvanceTo(launched + at);
      // For attack 17 the mode holds at 0.6 and 2.98 and is over from 3.02 on; for the other two
      // it still holds at 14.98.
      EXPECT_EQ(manager->isNotDestroyAble, at < each.modeEnds) << at << " s";
      // Of these checkpoints only 5.02 falls within the second shake, and only for attacks 16 and
      // 18.
      EXPECT_EQ(shake->IsShaking(), each.shakes && at > 5 && at < 5.5) << at << " s";
    }
  }
  EXPECT_EQ(engine.Clock().TimeScale(), 1) << "none of these launches slows the game";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AttackFollowUpTest, Attack2PlacesOneBombThatItsDetonationSetsOffAndRemovesASecondLater) {
  Ref<Button>& button = targeting->attack2Btn;
  // Set wrong by hand, so that the call has something to restore.
  button->interactable = false;
  auto before = Roots();
  ASSERT_TRUE(Call("ExplodeBombAttack2"));
  EXPECT_TRUE(button->interactable) << "without a bomb, only the button comes back";
  EXPECT_THAT(NewRoots(before), IsEmpty());

  Launch(2, kBlankPoint);
  const std::vector<SceneObject*> placed = NewRootsNamed(before, "Bomb2");
  ASSERT_EQ(placed.size(), 1u);
  // A handle and not a pointer: it turns false once the bomb is destroyed, which the checks after
  // the removal rely on.
  const Ref<SceneObject> bomb = placed[0];
  EXPECT_FALSE(bomb->GetComponent<SphereCollider>()->IsEnabled());
  EXPECT_FALSE(button->interactable);

  Launch(2, kHitPoint);
  EXPECT_THAT(NewRootsNamed(before, "Bomb2"), ElementsAre(bomb.Get())) << "one bomb waits already";
  EXPECT_THAT(SelectedFlags(), ElementsAre("attack2Selected")) << "and no other rule is tried";

  // The detonations are direct calls between frames, so the clock already shows their moment and
  // no frame is taken off.
  const double detonated = Now();
  // Detonations at 0 and 0.5 s start two removals, due at about 1 and 1.5 s, for the same bomb.
  for (int detonation = 1; detonation <= 2; ++detonation) {
    SCOPED_TRACE("detonation " + std::to_string(detonation));
    button->interactable = false;
    // Put back to the state of a waiting bomb, so that the second round proves its own call and
    // not what the first one left behind.
    Flag("canPlaceBomb") = false;
    ASSERT_TRUE(Call("ExplodeBombAttack2"));
    EXPECT_TRUE(button->interactable);
    EXPECT_TRUE(bomb->GetComponent<SphereCollider>()->IsEnabled()) << "armed";
    EXPECT_TRUE(Flag("canPlaceBomb"));
    const std::vector<SceneObject*> explosions = NewRootsNamed(before, "Explosion1");
    ASSERT_EQ(explosions.size(), static_cast<std::size_t>(detonation));
    // The list keeps the order of the scene's roots, so the newest explosion is the last.
    const SceneObject& explosion = *explosions.back();
    ExpectNear(explosion.transform.Position(), bomb->transform.Position());
    EXPECT_TRUE(SameTurn(explosion.transform.Rotation(), targeting->OwnerTransform().Rotation()))
        << "turned as the targeting object, not as the template";
    EXPECT_FALSE(explosion.IsActiveSelf());
    if (detonation == 1) AdvanceTo(detonated + 0.5);  // the second detonation comes within the second
  }
  // Even with a frame of overshoot this stays below 0.99 s.
  AdvanceTo(detonated + 0.97);
  EXPECT_TRUE(bomb) << "just before a second after the first detonation";
  AdvanceTo(detonated + 1.03);
  EXPECT_FALSE(bomb) << "a second after it";
  // Past the second removal at about 1.5 s, which must not fail on a bomb that is already gone.
  AdvanceTo(detonated + 1.6);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "the second removal finds the bomb gone and leaves it";

  button->interactable = false;
  Flag("canPlaceBomb") = false;
  // A fresh list, so that the two explosions from above do not count as new.
  before = Roots();
  ASSERT_TRUE(Call("ExplodeBombAttack2"));
  EXPECT_TRUE(button->interactable);
  EXPECT_FALSE(Flag("canPlaceBomb")) << "after the bomb has gone, only the button comes back";
  EXPECT_THAT(NewRoots(before), IsEmpty());
}

TEST_F(AttackFollowUpTest, ABombPlacedWithinTheSecondAfterADetonationWaitsForItsOwnDetonation) {
  // The removal takes the bomb that was set off; without that, the new bomb would vanish
  // unexploded and attack 2 could never place one again.
  auto before = Roots();
  Launch(2, kBlankPoint);
  const Ref<SceneObject> first = NewRootsNamed(before, "Bomb2").at(0);
  ASSERT_TRUE(Call("ExplodeBombAttack2"));
  AdvanceGame(0.3);
  // Taken again after the first bomb and its explosion exist, so the searches below see only what
  // belongs to the second bomb.
  before = Roots();
  Launch(2, kHitPoint);
  const Ref<SceneObject> second = NewRootsNamed(before, "Bomb2").at(0);

  // 0.3 s and 0.8 s make 1.1 s since the first detonation: its removal has run, while the second
  // bomb has not been set off yet.
  AdvanceGame(0.8);
  EXPECT_FALSE(first);
  ASSERT_TRUE(second) << "the new bomb stays";
  EXPECT_FALSE(targeting->attack2Btn->interactable);
  ASSERT_TRUE(Call("ExplodeBombAttack2"));
  EXPECT_EQ(NewRootsNamed(before, "Explosion1").size(), 1u);
  AdvanceGame(1.05);
  EXPECT_FALSE(second);
  // The second bomb has gone from the scene, so the one Bomb2 found is the one placed here.
  Launch(2, kBreakPoint);
  EXPECT_EQ(NewRootsNamed(before, "Bomb2").size(), 1u) << "and attack 2 places again";
}

TEST_F(AttackFollowUpTest, Attack12ClearsItsSelectionAndEnablesTheUfoModeAGameSecondAfterItsLaunch) {
  ASSERT_TRUE(Call("Attack12Selected"));
  Press(ScreenOf(kBlankPoint));
  Frames(1);
  EXPECT_THAT(SelectedFlags(), ElementsAre("attack12Selected")) << "open ground shows the hint only";

  Press(ScreenOf(kHitPoint));
  Frames(1);
  const double launched = Now() - kFrame;
  ASSERT_TRUE(manager->isUfoEnabled);
  // The launch moves the template itself above the hit and not just its clone.
  ExpectNear(Template("Rocket12").transform.Position(), {kHitPoint.x, 56.1f, kHitPoint.z}, kNear);
  // A new selection of 12 in that second: the selection clears the mode, the routine the selection.
  ASSERT_TRUE(Call("Attack12Selected"));
  EXPECT_FALSE(manager->isUfoEnabled);
  // Frames at half speed add 1/120 s of game time, so this wait ends before 0.97 s.
  AdvanceTo(launched + 0.96);
  EXPECT_EQ(engine.Clock().TimeScale(), 0.5f) << "the rocket slowed the game: the wait is game time";
  EXPECT_TRUE(Flag("attack12Selected"));
  EXPECT_FALSE(manager->isUfoEnabled);
  AdvanceTo(launched + 1.02);
  EXPECT_FALSE(Flag("attack12Selected"));
  EXPECT_TRUE(manager->isUfoEnabled);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AttackFollowUpTest, TheLaserFollowsThePointersHitAlongZOnlyInScaledTime) {
  ASSERT_TRUE(Call("Attack14Selected"));
  glm::vec3 expected = laser->transform.Position();
  // Runs one frame with the pointer at `screen` and expects the laser to cover the fraction `f` of
  // the way to `hitZ`. Only z of `expected` changes, so a drift along x or y fails as well. The
  // fraction is twice the frame's game time, at most 1: a normal frame gives 2/60, about 0.033.
  const auto moveTo = [&](glm::vec2 screen, float hitZ, float f, double frame = kFrame) {
    engine.Input().QueueMove(screen);
    Frames(1, frame);
    expected.z += (hitZ - expected.z) * f;
    ExpectNear(laser->transform.Position(), expected, 1e-3f);
  };
  moveTo(ScreenOf(kBlankPoint), kBlankPoint.z, 2 * kFrame);
  EXPECT_FALSE(laser->IsActiveSelf()) << "it follows while switched off too";
  moveTo(ScreenOf(kBehindPause), kBehindPause.z, 2 * kFrame);  // a button does not stop the follow
  // No surface lies under the pointer, so the laser keeps its place whatever `hitZ` says.
  moveTo(kSky, 0, 0);
  engine.Clock().SetTimeScale(0);
  // A paused frame has no game time, so the fraction is 0 although the ray meets a box.
  moveTo(ScreenOf(kHitPoint), kHitPoint.z, 0);
  engine.Clock().SetTimeScale(2);
  moveTo(ScreenOf(kHitPoint), kHitPoint.z, 1, 1.0 / 3);  // 2 x 2/3 of a game second: all the way, no further
  ASSERT_TRUE(Call("Attack1Selected"));
  // With another attack selected the laser stays where it is, even at double speed.
  moveTo(ScreenOf(kBreakPoint), kBreakPoint.z, 0);
}

TEST_F(AttackFollowUpTest, APressWhileTheGameIsPausedStillLaunches) {
  engine.Clock().SetTimeScale(0);
  manager->isNotDestroyAble = true;
  auto before = Roots();
  Launch(3, kBlankPoint);
  Launch(16, kHitPoint);
  EXPECT_EQ(NewRootsNamed(before, "Bomb3").size(), 1u);
  EXPECT_EQ(NewRootsNamed(before, "Tentacles16").size(), 1u);
  // Counted frames, because game time stands still: AdvanceGame would run on until its guard stops
  // it.
  Frames(120);
  EXPECT_TRUE(manager->isNotDestroyAble) << "no routine advances while paused";

  // The rocket comes last because it ends the pause: from its first frame the clock runs at half
  // speed, and AdvanceGame can then reach the burst at 0.25 s.
  Launch(1, kBreakPoint);
  const std::vector<SceneObject*> rockets = NewRootsNamed(before, "Rocket1");
  ASSERT_EQ(rockets.size(), 1u);
  EXPECT_TRUE(rockets[0]->IsActiveSelf());
  EXPECT_EQ(engine.Clock().TimeScale(), 0.5f) << "the rocket's first frame set the slow motion";
  AdvanceGame(0.3);
  EXPECT_EQ(NewRootsNamed(before, "Explosion1").size(), 1u);
}

TEST_F(AttackFollowUpTest, HoldingTheDragHandleSwitchesTheLaserAndItsHumOnAndLettingGoSwitchesThemOff) {
  AudioRecorder& recorder = engine.Audio().Recorder();
  ASSERT_TRUE(Call("Attack14Selected"));
  for (const bool stillSelected : {true, false}) {
    SCOPED_TRACE(stillSelected ? "attack 14 selected" : "attack 14 no longer selected");
    engine.Input().QueueDown(HandleCentre());
    Frames(1);
    EXPECT_TRUE(dragHandler->isDraggingLazer);
    EXPECT_TRUE(laser->IsActiveSelf());
    EXPECT_THAT(recorder.RunningLoops(), ElementsAre("lazer hum"));
    ExpectNear(targeting->OwnerTransform().Position(), kTargetingStart, 1e-4f, "a press on the handle is no tap");

    // Writing the flag directly leaves the handle active; selecting another attack would hide the
    // handle in the middle of the drag.
    Flag("attack14Selected") = stillSelected;
    engine.Input().QueueMove(ScreenOf(kBlankPoint));
    Frames(1);
    // The release comes away from the handle, over open ground, and must still reach the handler
    // that took the press.
    engine.Input().QueueUp(ScreenOf(kBlankPoint));
    Frames(1);
    EXPECT_FALSE(dragHandler->isDraggingLazer);
    EXPECT_FALSE(laser->IsActiveSelf());
    EXPECT_THAT(recorder.RunningLoops(), IsEmpty());
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(AttackFollowUpTest, WithoutASoundManagerTheDragHandleFailsBeforeTheLaserIsSwitched) {
  SoundManager::instance = nullptr;
  ASSERT_TRUE(Call("Attack14Selected"));
  engine.Input().QueueDown(HandleCentre());
  Frames(1);
  EXPECT_TRUE(LogHas("MissingReferenceError in DragHandler.OnPointerDown"));
  EXPECT_TRUE(dragHandler->isDraggingLazer) << "set before the sound manager is needed";
  EXPECT_FALSE(laser->IsActiveSelf());

  // Switched on by hand, so that a release that got as far as the laser would show by switching it
  // off.
  laser->SetActive(true);
  engine.Input().QueueUp(HandleCentre());
  Frames(1);
  EXPECT_TRUE(LogHas("MissingReferenceError in DragHandler.OnPointerUp"));
  EXPECT_TRUE(dragHandler->isDraggingLazer);
  EXPECT_TRUE(laser->IsActiveSelf());
}

TEST_F(AttackFollowUpTest, AnEmptyReferenceFailsTheLaunchAtItsStepAndKeepsWhatCameBefore) {
  targeting->_planeAttack6 = nullptr;
  // Serves both halves of the test, since they look for different names.
  const auto before = Roots();
  Launch(6, kHitPoint);
  // The order of the launch can be read from the checks: the bar, the cleared selection, the sound
  // and the move to the hit come before the plane is needed, and nothing is cloned after the
  // failure.
  EXPECT_TRUE(LogHas("field _planeAttack6"));
  EXPECT_TRUE(world.FindPath("Bar6")->IsActiveSelf());
  EXPECT_THAT(SelectedFlags(), IsEmpty());
  EXPECT_THAT(TakeSounds(), ElementsAre("planeA10"));
  EXPECT_THAT(NewRoots(before), IsEmpty());
  ExpectNear(targeting->OwnerTransform().Position(), kHitPoint, kNear);

  // A routine fails the same way at its own step.
  targeting->explosionAttack1 = nullptr;
  Launch(1, kBlankPoint);
  EXPECT_EQ(NewRootsNamed(before, "Rocket1").size(), 1u);
  // The launch itself does not need the explosion; the reference is first missed when the
  // routine's wait of 0.25 s is over.
  EXPECT_FALSE(LogHas("field explosionAttack1"));
  AdvanceGame(0.3);
  EXPECT_TRUE(LogHas("field explosionAttack1"));
}

}  // namespace
}  // namespace rubble::game
