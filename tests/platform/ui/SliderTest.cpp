/*
 * Checks a slider through its value, its change event and the placing of its parts. The fixture
 * builds a bar with a fill and a handle and binds two listeners to the event, whose calls land in
 * the shared journal; taking the entries empties it, so a check sees only what happened since the
 * last one. Values arrive by a direct call, by queued pointer input followed by a frame, or as
 * fields filled before activation.
 */
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/UiFixture.h"

namespace rubble::test {

/// Writes the values it is given to the journal.
class SliderValueProbe : public Behaviour {
  RUBBLE_COMPONENT(SliderValueProbe)
public:
  void Take(float value) { Journal().push_back(Taken(value)); }
  static std::string Taken(float value) {
    std::ostringstream text;
    text << "take " << value;
    return text.str();
  }
};

// Registering Take under this name is what lets Bind refer to it by text.
RUBBLE_REGISTER(SliderValueProbe, type) { type.Op("Take", &SliderValueProbe::Take); }

namespace {

using Entries = std::vector<std::string>;

class SliderTest : public UiTest {
protected:
  SliderTest() {
    SceneObject& canvas = MakeCanvas("Canvas");
    // The bar spans x 100 to 500, so with a range of 0 to 10 one unit of value is 40 pixels wide.
    SceneObject& bar = MakeBox("Bar", canvas, {100, 300}, {400, 20});
    slider = &bar.AddComponent<Slider>();
    slider->maxValue = 10;
    SceneObject& fill = MakeBox("Fill", bar, {0, 0}, {0, 0});
    slider->fillRect = fill.GetComponent<RectTransform>();
    SceneObject& knob = MakeBox("Knob", bar, {0, 0}, {20, 20});
    slider->handleRect = knob.GetComponent<RectTransform>();
    SceneObject& listener = world.CreateObject("Listener");
    recorder = &listener.AddComponent<TestRecorder>();
    recorder->label = "listener";
    SliderValueProbe& probe = listener.AddComponent<SliderValueProbe>();
    // The float operation gets the new value; the int one keeps its bound argument.
    slider->onValueChanged = {Bind(probe, "Take", 0.0f), Bind(*recorder, "MarkWith", 3)};
    Frames(1);
    TakeEvents();
  }

  Slider* slider = nullptr;
  TestRecorder* recorder = nullptr;
};

TEST_F(SliderTest, SetValueClampsRoundsAndRaisesTheEventOnlyOnAChange) {
  const struct {
    bool wholeNumbers;
    float set, value;
    bool raised;
  } steps[] = {
      {false, 4.5f, 4.5f, true}, {false, 4.5f, 4.5f, false}, {false, 20, 10, true}, {false, 10, 10, false},
      {false, -3, 0, true},      {true, 3.4f, 3, true},      {true, 3.2f, 3, false}, {true, 3.6f, 4, true},
  };
  // Each step starts from the value the one before left: 20 clamps to 10 and raises the event,
  // then setting 10 is no change; 3.2 rounds to the 3 already held, so it stays silent.
  for (const auto& step : steps) {
    slider->wholeNumbers = step.wholeNumbers;
    slider->SetValue(step.set);
    EXPECT_FLOAT_EQ(slider->Value(), step.value) << step.set;
    const Entries raised{SliderValueProbe::Taken(step.value), "listener.Mark3"};
    EXPECT_EQ(TakeEvents(), step.raised ? raised : Entries{}) << step.set;
  }
}

TEST_F(SliderTest, PressingAndDraggingAlongItSetsTheValueUnderThePointerAndPlacesItsParts) {
  engine.Input().QueueDown({200, 310});  // a quarter of the way along
  Frames(1);
  EXPECT_FLOAT_EQ(slider->Value(), 2.5f);
  EXPECT_FLOAT_EQ(slider->fillRect->anchorMax.x, 0.25f);
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMin.x, 0.25f);
  EXPECT_FLOAT_EQ(slider->handleRect->anchorMax.x, 0.25f);
  // Only x counts: (400 - 100) / 400 = 0.75, which gives 7.5.
  engine.Input().QueueMove({400, 500});  // off the bar, still dragging
  Frames(1);
  Frames(1);  // no move, no event
  engine.Input().QueueMove({900, 310});
  Frames(1);
  // Halfway along the bar, yet the value stays 10: letting go does not set it.
  engine.Input().QueueUp({300, 310});
  Frames(1);
  EXPECT_FLOAT_EQ(slider->Value(), 10);
  EXPECT_EQ(TakeEvents(), (Entries{"take 2.5", "listener.Mark3", "take 7.5", "listener.Mark3", "take 10",
                                   "listener.Mark3"}));

  slider->interactable = false;
  Tap({200, 310});
  EXPECT_FLOAT_EQ(slider->Value(), 10) << "not interactable";
  EXPECT_EQ(TakeEvents(), Entries{});
}

TEST_F(SliderTest, AValueFromContentIsBroughtIntoRangeWithoutAnEvent) {
  SceneObject& other = MakeBox("Other", *world.FindPath("Canvas"), {0, 0}, {10, 10});
  // Kept inactive while its fields are filled, so activation meets them complete. The 7.4 then
  // ends at the maximum, 5, and the shared bindings would journal an event if one were raised.
  other.SetActive(false);
  Slider& loaded = other.AddComponent<Slider>();
  loaded.onValueChanged = slider->onValueChanged;
  loaded.wholeNumbers = true;
  loaded.maxValue = 5;
  loaded.value = 7.4f;
  other.SetActive(true);
  EXPECT_FLOAT_EQ(loaded.Value(), 5);
  EXPECT_EQ(TakeEvents(), Entries{});
}

}  // namespace
}  // namespace rubble::test
