/*
 * Steps a countdown frame by frame and checks the whole numbers it writes to its label and the
 * moment it hides its target object. Activating the display starts a count, and RunOut then
 * samples the label after each frame until the target is hidden. Time scale is used both to
 * lengthen the steps and to hold the count still.
 */
#include "flow/CountdwonTimer.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/ui/Text.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using game::CountdwonTimer;
using ::testing::ElementsAre;

constexpr double kFrame = 1.0 / 60.0;

// A countdown display that hides itself, or another object, when its time runs out.
class CountdwonTimerTest : public EngineTest {
protected:
  CountdwonTimerTest() {
    display = &world.CreateObject("Countdown");
    // Switched off before the components are added, so the timer first runs when a test activates
    // the display, with its fields already filled in.
    display->SetActive(false);
    label = &display->AddComponent<Text>();
    timer = &display->AddComponent<CountdwonTimer>();
    timer->txt = label;
    timer->obj = display;
    other = &world.CreateObject("Badge");
  }

  // Runs frames until the display is hidden; the texts it showed, one per distinct run, and
  // how many frames that took (-1 when it never hid).
  int RunOut(std::vector<std::string>& shown, double seconds = kFrame, int limit = 1000) {
    for (int frame = 1; frame <= limit; ++frame) {
      Frames(1, seconds);
      // Tested before the label is read, so a text written in the frame that hides the object is
      // not recorded.
      if (!timer->obj->IsActiveSelf()) return frame;
      if (shown.empty() || shown.back() != label->text) shown.push_back(label->text);
    }
    return -1;
  }

  SceneObject* display = nullptr;
  Text* label = nullptr;
  CountdwonTimer* timer = nullptr;
  SceneObject* other = nullptr;
};

TEST_F(CountdwonTimerTest, CountsThreeTwoOneAndHidesItsObjectAfterTwoPointNineSeconds) {
  display->SetActive(true);
  std::vector<std::string> shown;
  // At 60 frames a second, 2.9 s are 174 frames.
  const int frames = RunOut(shown);
  EXPECT_THAT(shown, ElementsAre("3", "2", "1", "0"));
  // 2.9 s of game time, plus at most one frame.
  EXPECT_GE(frames, 174);
  EXPECT_LE(frames, 177);
  Frames(60);
  EXPECT_FALSE(display->IsActiveSelf()) << "a hidden timer stays hidden";
}

TEST_F(CountdwonTimerTest, LongFramesShowTheCountThroughTheSameWholeNumberFormat) {
  // The counts noted beside the rows are those after each frame's step from 3.4: 3.4 - 0.6 = 2.8,
  // then 2.2 and so on. In the first row 2.2 and 1.6 both read "2", which RunOut lists once, and
  // the hiding comes one frame after the last count.
  const struct {
    const char* name;
    float timeScale;
    std::vector<std::string> shown;
    int hiddenInFrame;
  } cases[] = {
      // 2.8, 2.2, 1.6, 1.0, 0.4
      {"0.6 s frames", 2, {"3", "2", "1", "0"}, 6},
      // 2.5 rounds away from zero; the last frame takes the count just below zero.
      {"0.9 s frames", 3, {"3", "2", "1", "0"}, 5},
      // 2.05, 0.7, -0.65
      {"1.35 s frames", 4.5f, {"2", "1", "-1"}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // RunOut runs 0.3 s frames below, which the scale stretches in game time: 0.3 * 2 = 0.6, 0.3 *
    // 3 = 0.9 and 0.3 * 4.5 = 1.35.
    engine.Clock().SetTimeScale(c.timeScale);
    display->SetActive(true);
    std::vector<std::string> shown;
    const int frames = RunOut(shown, 0.3);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(frames, c.hiddenInFrame);
  }
}

TEST_F(CountdwonTimerTest, EachActivationStartsAfreshFromTheTop) {
  display->SetActive(true);
  // 2.5 s into the count, 3.4 - 2.5 = 0.9, which is shown as 1.
  Frames(150);
  EXPECT_EQ(label->text, "1");
  display->SetActive(false);
  display->SetActive(true);
  Frames(1);
  EXPECT_EQ(label->text, "3");
  std::vector<std::string> shown;
  // One frame of the 174 has already run above, to read the 3.
  EXPECT_GE(RunOut(shown), 173);
}

TEST_F(CountdwonTimerTest, ACountStartedDuringAPauseShowsThreeUntilThePauseEnds) {
  engine.Clock().SetTimeScale(0);
  display->SetActive(true);
  Frames(300);
  EXPECT_EQ(label->text, "3");
  EXPECT_TRUE(display->IsActiveSelf());
  engine.Clock().SetTimeScale(1);
  std::vector<std::string> shown;
  const int frames = RunOut(shown);
  EXPECT_GE(frames, 173);
  EXPECT_LE(frames, 177);
}

TEST_F(CountdwonTimerTest, AnotherObjectIsHiddenAgainEveryFrameOnceTheTimeHasRunOut) {
  timer->obj = other;
  display->SetActive(true);
  std::vector<std::string> shown;
  // RunOut watches timer->obj, which is the badge here and not the display.
  ASSERT_NE(RunOut(shown), -1);
  EXPECT_TRUE(display->IsActiveSelf()) << "the timer's own object stays";
  for (int again = 0; again < 3; ++again) {
    other->SetActive(true);
    Frames(1);
    EXPECT_FALSE(other->IsActiveSelf());
  }
}

}  // namespace
}  // namespace rubble::test
