/*
 * Presses, drags and releases a virtual stick with queued pointer input and checks its
 * coordinates, its handle, its hooks and its drawing. The fixture builds a canvas with a
 * background and a knob; Press() and Release() queue an event and run the frame that handles it.
 * TestStick writes its state into the journal from inside the hooks, which shows what a subclass
 * sees at that moment. Further tests turn an object toward the stick and load the alpha settings
 * from JSON.
 */
#include "platform/controls/Joystick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/UiFixture.h"

namespace rubble::test {

/// A joystick as the game makes one: a subclass with its own field, noting its hooks.
class TestStick : public Joystick {
  RUBBLE_COMPONENT(TestStick)
public:
  int32_t extra = 0;
  bool failRelease = false;

protected:
  void OnStickDragged() override { Note("dragged"); }
  void OnStickReleased() override {
    Note("released");
    if (failRelease) throw std::runtime_error("release hook failed");
  }

private:
  // Records the stick as it is while the hook runs, such as "dragged 0.50,0.00 held". The "held"
  // at the end shows whether a release hook comes before or after the stick lets go.
  void Note(const char* what) const {
    char text[64];
    std::snprintf(text, sizeof text, "%s %.2f,%.2f%s", what, static_cast<double>(X()), static_cast<double>(Y()),
                  IsHeld() ? " held" : "");
    Journal().push_back(text);
  }
};

RUBBLE_REGISTER(TestStick, type) { type.Inherit<Joystick>().Field("extra", &TestStick::extra); }

namespace {

using Entries = std::vector<std::string>;

// The background is 200x200 at (100, 400), so its centre is (200, 500).
class JoystickTest : public UiTest {
protected:
  JoystickTest() {
    SceneObject& canvas = MakeCanvas("Canvas");
    SceneObject& base = MakeBox("Stick", canvas, {100, 400}, {200, 200});
    // Kept inactive until handle and radius are set, so the stick does not start up half wired.
    base.SetActive(false);
    SceneObject& knob = world.CreateObject("Knob", &base);
    knob.AddComponent<Image>();
    handle = &knob.AddComponent<RectTransform>();
    handle->sizeDelta = {60, 60};
    handle->anchoredPosition = kRest;
    stick = &base.AddComponent<TestStick>();
    stick->handle = handle;
    stick->radius = 50;
    base.SetActive(true);
    Frames(1);
    // Clears what the setup itself has put into the journal, so tests see just their own entries.
    TakeEvents();
  }

  void Press(glm::vec2 at, double seconds = 1.0 / 60) {
    engine.Input().QueueDown(at);
    Frames(1, seconds);
  }
  void Release() {
    engine.Input().QueueUp(engine.Input().Position());
    Frames(1);
  }

  // Away from (0, 0) on purpose: a handle sent back to zero instead of to its starting place would
  // fail the tests.
  static constexpr glm::vec2 kRest{0, 10};
  RectTransform* handle = nullptr;
  TestStick* stick = nullptr;
};

TEST_F(JoystickTest, CoordinatesAreTheOffsetOverTheRadiusYUpAndAUnitDirectionBeyondIt) {
  const float diagonal = std::sqrt(0.5f);
  // Screen y grows downward and stick y upward, so a press at (200, 475), 25 above the centre,
  // gives y 0.5 at radius 50. The press at (260, 560) is 60 off both ways, beyond the radius, and
  // leaves just the direction, about (0.71, -0.71).
  const struct {
    glm::vec2 press;
    float radius;
    glm::vec2 stick;
  } cases[] = {
      {{200, 500}, 50, {0, 0}},   {{225, 500}, 50, {0.5f, 0}}, {{200, 475}, 50, {0, 0.5f}},
      {{250, 500}, 50, {1, 0}},   {{300, 500}, 50, {1, 0}},    {{260, 560}, 50, {diagonal, -diagonal}},
      {{250, 500}, 0, {0.5f, 0}},  // no radius: half the background's width
  };
  for (const auto& each : cases) {
    stick->radius = each.radius;
    Press(each.press);
    const std::string where = std::to_string(each.press.x) + "," + std::to_string(each.press.y);
    EXPECT_TRUE(stick->IsHeld()) << where;
    EXPECT_NEAR(stick->X(), each.stick.x, 1e-5f) << where;
    EXPECT_NEAR(stick->Y(), each.stick.y, 1e-5f) << where;
    // The knob moves from its rest by the coordinates times the radius, so it stops at the radius
    // however far the pointer goes. With radius 0 the 100 is half the background's width of 200.
    const glm::vec2 knobAt = kRest + each.stick * (each.radius > 0 ? each.radius : 100);
    EXPECT_NEAR(handle->anchoredPosition.x, knobAt.x, 1e-3f) << where;
    EXPECT_NEAR(handle->anchoredPosition.y, knobAt.y, 1e-3f) << where;
    Release();
    EXPECT_FALSE(stick->IsHeld()) << where;
    EXPECT_EQ(stick->Coordinates(), glm::vec2(0, 0)) << where;
    EXPECT_EQ(handle->anchoredPosition, kRest) << where;
  }
}

TEST_F(JoystickTest, DragsFollowThePointerAnywhereAndTheReleaseHookSeesTheLastPlace) {
  Press({225, 500});
  engine.Input().QueueMove({200, 450});
  Frames(1);
  Frames(1);  // no move, no hook
  engine.Input().QueueMove({500, 500});  // off the background
  Frames(1);
  EXPECT_EQ(TakeEvents(), (Entries{"dragged 0.50,0.00 held", "dragged 0.00,1.00 held", "dragged 1.00,0.00 held"}));
  // The hook still sees the last coordinates and a held stick; the reset comes after it.
  Release();
  EXPECT_EQ(TakeEvents(), Entries{"released 1.00,0.00 held"});
  EXPECT_EQ(stick->Coordinates(), glm::vec2(0, 0));

  Press({200, 475});
  // Hiding the stick counts as letting go: the release hook runs at once, without a pointer event
  // or a frame.
  stick->Owner().SetActive(false);
  EXPECT_EQ(TakeEvents(), (Entries{"dragged 0.00,0.50 held", "released 0.00,0.50 held"})) << "hidden while held";
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(handle->anchoredPosition, kRest);
  // The pointer goes up only now, and the hook must not run a second time for the same press.
  Release();
  EXPECT_EQ(TakeEvents(), Entries{});
}

TEST_F(JoystickTest, AFailingReleaseHookIsLoggedAndTheStickStillSpringsBack) {
  stick->failRelease = true;
  Press({225, 500});
  Release();
  EXPECT_EQ(TakeEvents(), (Entries{"dragged 0.50,0.00 held", "released 0.50,0.00 held"}));
  EXPECT_TRUE(log.Contains("release hook failed", LogLevel::Error));
  EXPECT_FALSE(stick->IsHeld());
  EXPECT_EQ(stick->Coordinates(), glm::vec2(0, 0));
  EXPECT_EQ(handle->anchoredPosition, kRest);
}

TEST_F(JoystickTest, TurnTowardBlendsTheRotationByRateTimesFrameTimeAndLeavesItWhileCentred) {
  SceneObject& craft = world.CreateObject("Craft");
  // The share of the turn made is rate times frame time, at most 1. Rate 2 at 0.25 s makes half of
  // the 90 degrees to +x, so 45; rate 10 would give 2.5 and stops at 90; rate 2 at 0.1 s makes a
  // fifth, 18.
  const struct {
    const char* name;
    bool pressed;
    glm::vec2 press;
    float rate;
    double seconds;
    float startYaw, yaw;
  } cases[] = {
      {"half way to +x", true, {250, 500}, 2, 0.25, 0, 45},
      {"all the way, never past it", true, {250, 500}, 10, 0.25, 0, 90},
      {"a quarter of the way to -x", true, {150, 500}, 1, 0.25, 0, -22.5f},
      {"up on the screen is +z", true, {200, 450}, 2, 0.25, 90, 45},
      {"a slower frame turns less", true, {250, 500}, 2, 0.1, 0, 18},
      {"centred: unchanged", false, {}, 2, 0.25, 30, 30},
  };
  for (const auto& each : cases) {
    craft.transform.SetRotation(EulerDegrees({0, each.startYaw, 0}));
    // The frame run here sets the frame time that TurnToward() uses, so no other frame may come
    // between the two.
    if (each.pressed) Press(each.press, each.seconds);
    else Frames(1, each.seconds);
    stick->TurnToward(craft.transform, each.rate);
    // Comparing the forward direction avoids angles that differ by a full turn: yaw 0 looks along
    // +z and yaw 90 along +x.
    const glm::vec3 forward = craft.transform.Forward();
    const float yaw = glm::radians(each.yaw);
    EXPECT_NEAR(forward.x, std::sin(yaw), 1e-4f) << each.name;
    EXPECT_NEAR(forward.y, 0, 1e-4f) << each.name;
    EXPECT_NEAR(forward.z, std::cos(yaw), 1e-4f) << each.name;
    if (each.pressed) Release();
  }
}

TEST_F(JoystickTest, TheStickIsDrawnWithItsIdleAlphaAtRestAndItsPressedAlphaWhileHeld) {
  const Image& background = *stick->Owner().GetComponent<Image>();
  const Image& knob = *handle->Owner().GetComponent<Image>();
  const auto expectAlpha = [&](float alpha, const char* when) {
    EXPECT_FLOAT_EQ(background.colour.w, alpha) << when;
    EXPECT_FLOAT_EQ(knob.colour.w, alpha) << when;
  };
  EXPECT_EQ(stick->alphaControll, (AlphaControll{0.5f, 1.0f}));
  expectAlpha(0.5f, "at rest from the start");
  // Set while at rest; the new idle alpha is checked after the first release.
  stick->alphaControll = {0.2f, 0.8f};
  Press({225, 500});
  expectAlpha(0.8f, "held");
  Release();
  expectAlpha(0.2f, "let go");
  Press({225, 500});
  stick->Owner().SetActive(false);
  expectAlpha(0.2f, "hidden while held");
  EXPECT_EQ(background.colour.x, 1) << "only the alpha changes";
}

TEST(AlphaControllTest, ContentGivesEitherAlphaAndRefusesAnythingElse) {
  const struct {
    const char* json;
    AlphaControll loaded;
    const char* error;  // a fragment of the refusal, "" when it loads
  } cases[] = {
      {R"({})", {0.5f, 1.0f}, ""},
      {R"({"idleAlpha": 0.25})", {0.25f, 1.0f}, ""},
      {R"({"idleAlpha": 0, "pressedAlpha": 0.75})", {0.0f, 0.75f}, ""},
      {R"({"idle": 0.3})", {}, "unknown key \"idle\""},
      {R"({"pressedAlpha": 1.5})", {}, "between 0 and 1"},
      {R"({"idleAlpha": "half"})", {}, "expected a number"},
      {R"(0.5)", {}, "expected {"},
  };
  const FieldCodec& codec = FieldTraits<AlphaControll>::Codec();
  NullResolver refs;
  for (const auto& each : cases) {
    // Starts at values no row expects. A key left out has to give the default, 0.5 or 1, and not
    // keep what the field held.
    AlphaControll alpha{0.1f, 0.1f};
    try {
      codec.Load(&alpha, nlohmann::json::parse(each.json), refs);
      // Reached when the load went through, so a row that names an error fails here.
      EXPECT_STREQ(each.error, "") << each.json;
      EXPECT_EQ(alpha, each.loaded) << each.json;
      AlphaControll again;
      codec.Load(&again, codec.Dump(&alpha), refs);
      EXPECT_EQ(again, alpha) << each.json << ": dumped and loaded back";
    } catch (const FieldError& error) {
      // An empty fragment is found in every message, so an unexpected refusal has to be caught by
      // this check and not by the next.
      EXPECT_NE(std::string(each.error), "") << each.json << ": " << error.what();
      EXPECT_NE(std::string(error.what()).find(each.error), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace rubble::test
