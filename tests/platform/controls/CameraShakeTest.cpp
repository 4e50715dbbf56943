/*
 * Runs camera shakes frame by frame with a fixed step and checks the camera's local position
 * against its rest. A camera is created, given one frame to start up and then shaken; the tests
 * watch the offset shrink, the time run out and the camera return, also when the shake is
 * restarted, disabled or the camera is moved meanwhile. The last two tests check which shake
 * FindActive() picks when several are in the scene, first without cameras and then with rendering
 * ones.
 */
#include "platform/controls/CameraShake.h"

#include <gmock/gmock.h>

#include <glm/glm.hpp>

#include "platform/render/Camera.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

constexpr double kFrame = 0.02;

class CameraShakeTest : public EngineTest {
protected:
  /// A camera at `rest` with a shake of 1 s and amplitude 0.5, started up.
  CameraShake& Camera(const char* name, glm::vec3 rest = {1, 2, -10}, int32_t seed = 7) {
    SceneObject& camera = world.CreateObject(name);
    camera.transform.SetLocalPosition(rest);
    CameraShake& shake = camera.AddComponent<CameraShake>();
    shake.duration = 1;
    shake.amplitude = 0.5f;
    shake.seed = seed;
    return shake;
  }

  static glm::vec3 Position(const CameraShake& shake) { return shake.Owner().transform.LocalPosition(); }
};

TEST_F(CameraShakeTest, TheOffsetStaysWithinTheShrinkingAmplitudeAndIsZeroAtTheEnd) {
  const glm::vec3 rest{1, 2, -10};
  CameraShake& shake = Camera("Camera", rest);
  Frames(1, kFrame);
  shake.StartShake();
  EXPECT_EQ(shake.Remaining(), 1.0f);

  float largest = 0;
  int frames = 0;
  // The limit of 100 frames, twice what is expected, keeps a shake that does not end from hanging
  // the test.
  while (shake.IsShaking() && frames < 100) {
    Frames(1, kFrame);
    ++frames;
    const float offset = glm::length(Position(shake) - rest);
    // The bound falls in step with the time left: with 0.6 s of the 1 s remaining, the camera may
    // be at most 0.3 from its rest. The small addition allows for float rounding.
    EXPECT_LE(offset, 0.5f * shake.Remaining() / shake.duration + 1e-5f) << "frame " << frames;
    largest = std::max(largest, offset);
  }
  EXPECT_EQ(frames, 50) << "a second of game time at 0.02 s a frame";
  EXPECT_GT(largest, 0.1f) << "the camera never shook";
  // Compared exactly: the end puts the rest position back, with no leftover of added and
  // subtracted offsets.
  EXPECT_EQ(Position(shake), rest) << "back exactly at rest";
  EXPECT_EQ(shake.Remaining(), 0.0f);
}

TEST_F(CameraShakeTest, StartingAgainRestartsTheTimeAndKeepsTheRestPosition) {
  const glm::vec3 rest{0, 5, 0};
  CameraShake& shake = Camera("Camera", rest);
  Frames(1, kFrame);
  shake.StartShake();
  Frames(20, kFrame);
  ASSERT_NEAR(shake.Remaining(), 0.6f, 1e-4f);
  // Without an offset at this moment, the restart below could not show whether it mistakes the
  // shaken position for the rest.
  ASSERT_NE(Position(shake), rest) << "mid-shake the camera is off its rest";

  shake.StartShake();
  EXPECT_EQ(shake.Remaining(), 1.0f);
  Frames(49, kFrame);
  EXPECT_TRUE(shake.IsShaking()) << "the full duration again";
  Frames(1, kFrame);
  EXPECT_FALSE(shake.IsShaking());
  EXPECT_EQ(Position(shake), rest) << "the restart did not take the shaken position as its rest";
}

TEST_F(CameraShakeTest, MovesByOtherCodeDuringAShakeMoveTheRest) {
  CameraShake& shake = Camera("Camera", {0, 0, 0});
  Frames(1, kFrame);
  shake.StartShake();
  Frames(10, kFrame);
  // Moves the camera 4 along x after 0.2 s of shaking. The shake has to keep that move and take
  // off just its own offset, so it ends at 4 and not back at 0.
  shake.Owner().transform.Translate({4, 0, 0}, Space::World);
  Frames(60, kFrame);
  EXPECT_FALSE(shake.IsShaking());
  const glm::vec3 end = Position(shake);
  EXPECT_NEAR(end.x, 4, 1e-5f);
  EXPECT_NEAR(end.y, 0, 1e-5f);
  EXPECT_NEAR(end.z, 0, 1e-5f);
}

TEST_F(CameraShakeTest, TheSameSeedShakesTheSameWay) {
  CameraShake& a = Camera("A", {0, 0, 0}, 3);
  CameraShake& b = Camera("B", {0, 0, 0}, 3);
  CameraShake& other = Camera("C", {0, 0, 0}, 4);
  Frames(1, kFrame);
  for (CameraShake* shake : {&a, &b, &other}) shake->StartShake();
  bool differs = false;
  for (int i = 0; i < 10; ++i) {
    Frames(1, kFrame);
    EXPECT_EQ(Position(a), Position(b)) << "frame " << i;
    // One differing frame is enough; two seeds may come close to each other in some frames.
    differs = differs || Position(a) != Position(other);
  }
  EXPECT_TRUE(differs) << "another seed gave the same shake";
}

TEST_F(CameraShakeTest, DisablingStopsTheShakeAtRestAndAnInactiveShakeCannotStart) {
  const glm::vec3 rest{1, 1, 1};
  CameraShake& shake = Camera("Camera", rest);
  Frames(1, kFrame);
  shake.StartShake();
  Frames(5, kFrame);
  shake.SetEnabled(false);
  EXPECT_FALSE(shake.IsShaking());
  // No frame runs after disabling, so the camera must be put back within SetEnabled() itself.
  EXPECT_EQ(Position(shake), rest);

  shake.StartShake();
  EXPECT_FALSE(shake.IsShaking());
  shake.SetEnabled(true);
  shake.Owner().SetActive(false);
  shake.StartShake();
  EXPECT_FALSE(shake.IsShaking());
}

TEST_F(CameraShakeTest, FindActiveGivesTheFirstActiveEnabledShakeOfTheScene) {
  EXPECT_EQ(CameraShake::FindActive(world), nullptr);
  SceneObject& rig = world.CreateObject("Rig");
  CameraShake& hidden = Camera("Hidden");
  // Hidden is active itself and becomes inactive through its parent, which FindActive() has to
  // take into account. Rig was created first, so once it is active again Hidden comes before Main.
  hidden.Owner().transform.SetParent(&rig.transform);
  CameraShake& disabled = Camera("Disabled");
  CameraShake& main = Camera("Main");
  rig.SetActive(false);
  disabled.SetEnabled(false);
  EXPECT_EQ(CameraShake::FindActive(world), &main);

  rig.SetActive(true);
  EXPECT_EQ(CameraShake::FindActive(world), &hidden);

  // The registered operation starts it, as a button or the runner would.
  const OperationInfo* start = main.Type().FindOperation("StartShake");
  ASSERT_NE(start, nullptr);
  start->invoke(main, OpArg{});
  EXPECT_TRUE(main.IsShaking());
}

TEST_F(CameraShakeTest, FindActivePrefersTheShakeOfTheCameraThatRenders) {
  // First has no camera component, which makes it a candidate just for the fallback at the end.
  CameraShake& first = Camera("First");
  CameraShake& main = Camera("Main");
  main.Owner().SetTag("MainCamera");
  main.Owner().AddComponent<rubble::Camera>();
  CameraShake& follow = Camera("Follow");
  follow.Owner().SetTag("MainCamera");
  follow.Owner().SetActive(false);
  follow.Owner().AddComponent<rubble::Camera>().depth = 1;
  EXPECT_EQ(CameraShake::FindActive(world), &main);
  follow.Owner().SetActive(true);
  EXPECT_EQ(CameraShake::FindActive(world), &follow) << "the deeper camera took over";
  follow.SetEnabled(false);
  // The fallback is the first live shake of the scene, not the one on the next camera down, which
  // would be Main.
  EXPECT_EQ(CameraShake::FindActive(world), &first) << "the rendering camera has no live shake: the first one";
}

}  // namespace
}  // namespace rubble::test
