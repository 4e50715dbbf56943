/*
 * Checks that a fade drives a light's intensity and range over its duration, starting from the
 * values the light was given beforehand. The fixture builds both components on an inactive object,
 * so a test can set the curves before activation starts the fade. The tests then step frames,
 * sixty to the second, and read the light's own fields back.
 */
#include <gmock/gmock.h>

#include "platform/render/Light.h"
#include "platform/render/LightFade.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

class LightFadeTest : public EngineTest {
protected:
  // A flash of intensity 4 and range 10 fading over a second, on an inactive object.
  LightFadeTest() : object(world.CreateObject("Flash")) {
    object.SetActive(false);
    light = &object.AddComponent<Light>();
    light->intensity = 4;
    light->range = 10;
    fade = &object.AddComponent<LightFade>();
    fade->duration = 1;
  }
  SceneObject& object;
  Light* light;
  LightFade* fade;
};

TEST_F(LightFadeTest, WithoutCurvesTheFlashFallsLinearlyToNothingInGameTimeAndStaysOut) {
  object.SetActive(true);
  EXPECT_FLOAT_EQ(light->intensity, 4);
  // Half of the one-second duration, so the intensity is 4 * 0.5 = 2.
  Frames(30);
  EXPECT_NEAR(light->intensity, 2, 1e-3);
  EXPECT_FLOAT_EQ(light->range, 10) << "the range stays without its curve";
  engine.Clock().SetTimeScale(0);
  Frames(30);
  EXPECT_NEAR(light->intensity, 2, 1e-3) << "paused, it holds";
  engine.Clock().SetTimeScale(1);
  Frames(60);
  EXPECT_FLOAT_EQ(light->intensity, 0);
}

TEST_F(LightFadeTest, TheCurvesScaleTheAuthoredLightAndAReactivationStartsFromItAgain) {
  fade->intensityOverTime = AnimationCurve::Linear(0, 1, 1, 0.5f);
  fade->rangeOverTime = AnimationCurve::Linear(0, 1, 1, 2);
  object.SetActive(true);
  // A second and a half runs past the end, where the curves hold their last values: 4 * 0.5 = 2
  // and 10 * 2 = 20.
  Frames(90);
  EXPECT_NEAR(light->intensity, 2, 1e-3);
  EXPECT_NEAR(light->range, 20, 1e-3);
  object.SetActive(false);
  object.SetActive(true);
  EXPECT_FLOAT_EQ(light->intensity, 4) << "from the authored light, not the faded one";
  EXPECT_FLOAT_EQ(light->range, 10);
}

TEST_F(LightFadeTest, WithoutALightItDoesNothing) {
  SceneObject& bare = world.CreateObject("Bare");
  bare.AddComponent<LightFade>();
  Frames(5);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a fade with no light to drive is harmless";
}

}  // namespace
}  // namespace rubble::test
