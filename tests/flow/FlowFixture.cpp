/*
 * Implements the steps the flow tests share: loading a scene, finding and clicking its objects,
 * collecting sounds and waiting for a condition.
 */
#include "flow/FlowFixture.h"

#include <stdexcept>

#include "platform/ui/Button.h"

namespace rubble::test {

FlowTest::FlowTest() {
  engine.Scenes().SetBuildList(BuildList({"Consent", "Gameplay", "Quit"}));
  engine.App().AddObserver(browser);
}

// Must happen here, because browser is destroyed right after this body while the base class's
// engine lives on.
FlowTest::~FlowTest() { engine.App().RemoveObserver(browser); }

void FlowTest::Enter(std::string_view scene) {
  // A failed ASSERT leaves this function only; the calling test carries on.
  ASSERT_TRUE(engine.Scenes().LoadNow(scene)) << scene;
  Frames(1);
}

SceneObject& FlowTest::Find(std::string_view path) const {
  SceneObject* object = world.FindPath(path);
  if (!object) throw std::runtime_error("no object at " + std::string(path));
  return *object;
}

void FlowTest::Press(std::string_view path) {
  Ref<Button> button = Find(path).GetComponent<Button>();
  ASSERT_TRUE(button) << path << " is no button";
  EXPECT_TRUE(button->Click()) << path << " cannot be clicked";
}

std::vector<std::string> FlowTest::TakeSounds() {
  AudioRecorder& recorder = engine.Audio().Recorder();
  std::vector<std::string> clips;
  // The names are copied out before ClearPlays empties the record.
  for (const AudioPlay& play : recorder.Plays()) clips.push_back(play.clip);
  recorder.ClearPlays();
  return clips;
}

int FlowTest::FramesUntil(const std::function<bool()>& condition, int limit) {
  for (int frame = 1; frame <= limit; ++frame) {
    Frames(1);
    // Checked after each frame, so the result is at least 1 even when the condition held
    // beforehand.
    if (condition()) return frame;
  }
  return -1;
}

}  // namespace rubble::test
