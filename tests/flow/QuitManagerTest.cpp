/*
 * Counts frames from loading the "Quit" scene until the app is asked to quit. The helper gives up
 * after 1000 frames. Both the time-scale cases and the deactivation case rest on a wait of about
 * 150 frames.
 */
#include "flow/QuitManager.h"

#include <gtest/gtest.h>

#include "flow/FlowFixture.h"

namespace rubble::test {
namespace {

class QuitManagerTest : public FlowTest {
protected:
  bool Quit() { return engine.App().IsQuitRequested(); }
  int FramesUntilQuit() {
    return FramesUntil([&] { return Quit(); }, 1000);
  }
};

// The app quits once, so each time scale needs an engine of its own.
class QuitManagerScaleTest : public QuitManagerTest, public ::testing::WithParamInterface<float> {};

TEST_P(QuitManagerScaleTest, QuitsTwoAndAHalfSecondsAfterTheSceneStartsWhateverTheTimeScale) {
  engine.Clock().SetTimeScale(GetParam());
  ASSERT_TRUE(engine.Scenes().LoadNow("Quit"));
  const int frames = FramesUntilQuit();
  EXPECT_GE(frames, 149);  // 2.5 s at 60 frames a second
  EXPECT_LE(frames, 151);
}

INSTANTIATE_TEST_SUITE_P(Scales, QuitManagerScaleTest, ::testing::Values(1.0f, 0.0f, 0.5f));

TEST_F(QuitManagerTest, ADeactivatedWaitIsDroppedAndEachActivationWaitsAfresh) {
  ASSERT_TRUE(engine.Scenes().LoadNow("Quit"));
  SceneObject& quitter = Find("Quitter");
  // Two seconds, about 30 frames short of the quit.
  Frames(120);
  quitter.SetActive(false);
  Frames(120);
  EXPECT_FALSE(Quit()) << "the dropped wait never ends";
  quitter.SetActive(true);
  // 140 frames fall short of a fresh wait of 150 but would overrun the 30 frames left of the first
  // one.
  Frames(140);
  EXPECT_FALSE(Quit()) << "the new wait starts at the activation";
  EXPECT_NE(FramesUntil([&] { return Quit(); }, 20), -1);
}

}  // namespace
}  // namespace rubble::test
