/*
 * Checks how queued pointer and key events become the state a frame reads. Events gather between
 * frames, and BeginFrame takes them in order up to one press or release, leaving the rest for
 * later frames. A quick tap is therefore seen as a press in one frame and a release in the next.
 * The tests run tables of frames: queue the events, begin the frame, compare the readings. Fire1
 * joins the pointer and the fire key into one button.
 */
#include "platform/input/PointerInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/DebugLog.h"

namespace rubble::test {
namespace {

enum class Did { Down, Move, Up, KeyDown, KeyUp };

// Position and pointer matter only to pointer events; Queue ignores them for the keys.
struct Event {
  Did what;
  glm::vec2 at{0, 0};
  int32_t pointer = PointerInput::kMouse;
};

// What one frame queues, and what the pointer reads in that frame.
struct Frame {
  std::vector<Event> queued;
  bool wentDown, wentUp, held;
  glm::vec2 position;
};

struct Scenario {
  const char* name;
  std::vector<Frame> frames;
};

// Key events carry no position and go through one call, with true for down.
void Queue(PointerInput& input, const Event& event) {
  switch (event.what) {
    case Did::Down: input.QueueDown(event.at, event.pointer); break;
    case Did::Move: input.QueueMove(event.at, event.pointer); break;
    case Did::Up: input.QueueUp(event.at, event.pointer); break;
    case Did::KeyDown: input.QueueFireKey(true); break;
    case Did::KeyUp: input.QueueFireKey(false); break;
  }
}

class PointerInputTest : public ::testing::Test {
protected:
  // The sink catches what input reports through log, so a test can count the errors.
  PointerInputTest() { log.AddSink(sink); }

  DebugLog log;
  MemoryLogSink sink;
  PointerInput input{log};
};

TEST_F(PointerInputTest, EachFrameTakesOneChangeOfThePrimaryPointerAtItsOwnPosition) {
  // In the tap case the first frame stops after the press and reads (10, 20), though a move and a
  // release are already waiting. The next frame takes both and reads (50, 60). In the two-finger
  // case the events of pointer 4 are dropped, not kept: it becomes primary only with a new press
  // after pointer 3 is up.
  const Scenario scenarios[] = {
      {"press, hold, release",
       {{{{Did::Down, {10, 20}}}, true, false, true, {10, 20}},
        {{}, false, false, true, {10, 20}},
        {{{Did::Up, {12, 22}}}, false, true, false, {12, 22}},
        {{}, false, false, false, {12, 22}}}},
      {"a tap between two frames is a press, then a release",
       {{{{Did::Down, {10, 20}}, {Did::Move, {30, 40}}, {Did::Up, {50, 60}}}, true, false, true, {10, 20}},
        {{}, false, true, false, {50, 60}},
        {{}, false, false, false, {50, 60}}}},
      {"two taps between two frames take four frames",
       {{{{Did::Down, {1, 1}}, {Did::Up, {2, 2}}, {Did::Down, {3, 3}}, {Did::Up, {4, 4}}}, true, false, true, {1, 1}},
        {{}, false, true, false, {2, 2}},
        {{}, true, false, true, {3, 3}},
        {{}, false, true, false, {4, 4}}}},
      {"the mouse hovers while up; an up without a down is nothing",
       {{{{Did::Move, {5, 6}}}, false, false, false, {5, 6}}, {{{Did::Up, {7, 8}}}, false, false, false, {5, 6}}}},
      {"a second finger is ignored while the first is down",
       {{{{Did::Down, {10, 10}, 3}, {Did::Down, {90, 90}, 4}}, true, false, true, {10, 10}},
        {{{Did::Move, {80, 80}, 4}, {Did::Up, {70, 70}, 4}, {Did::Move, {15, 15}, 3}}, false, false, true, {15, 15}},
        {{{Did::Up, {16, 16}, 3}}, false, true, false, {16, 16}},
        {{{Did::Down, {40, 40}, 4}}, true, false, true, {40, 40}}}},
  };
  for (const Scenario& scenario : scenarios) {
    // A new input for each scenario, so no held pointer or waiting event leaks into the next one.
    PointerInput fresh{log};
    for (std::size_t i = 0; i < scenario.frames.size(); ++i) {
      const Frame& frame = scenario.frames[i];
      for (const Event& event : frame.queued) Queue(fresh, event);
      // Must come after the queueing and before the readings, which describe the frame just begun.
      fresh.BeginFrame();
      const std::string where = std::string(scenario.name) + ", frame " + std::to_string(i);
      EXPECT_EQ(fresh.WentDown(), frame.wentDown) << where;
      EXPECT_EQ(fresh.WentUp(), frame.wentUp) << where;
      EXPECT_EQ(fresh.IsHeld(), frame.held) << where;
      EXPECT_EQ(fresh.Position(), frame.position) << where;
    }
  }
}

TEST_F(PointerInputTest, FireOneIsHeldWhileThePointerOrTheKeyIsAndChangesWhenBothAgree) {
  struct FireFrame {
    std::vector<Event> queued;
    bool down, held, up;
  };
  // The rows run on one input and build on each other. The key goes down in row 0 and the pointer
  // in row 1; row 2 lifts only the key, so the button is released in row 3. In the later rows a
  // press and release queued together are spread over two frames.
  const FireFrame frames[] = {
      {{{Did::KeyDown}}, true, true, false},
      {{{Did::Down, {1, 1}}}, false, true, false},  // already held by the key
      {{{Did::KeyUp}}, false, true, false},         // still held by the pointer
      {{{Did::Up, {1, 1}}}, false, false, true},
      {{{Did::Down, {1, 1}}, {Did::Up, {1, 1}}}, true, true, false},
      {{}, false, false, true},
      {{{Did::KeyDown}, {Did::KeyUp}}, true, true, false},
      {{}, false, false, true},
  };
  for (std::size_t i = 0; i < std::size(frames); ++i) {
    for (const Event& event : frames[i].queued) Queue(input, event);
    input.BeginFrame();
    EXPECT_EQ(input.ButtonDown("Fire1"), frames[i].down) << "frame " << i;
    EXPECT_EQ(input.Button("Fire1"), frames[i].held) << "frame " << i;
    EXPECT_EQ(input.ButtonUp("Fire1"), frames[i].up) << "frame " << i;
  }
}

TEST_F(PointerInputTest, AnUnknownButtonReadsFalseAndIsReportedOnce) {
  // With the pointer down "Fire1" would read true, so the false below comes from the name, whose
  // case matters.
  input.QueueDown({1, 1});
  input.BeginFrame();
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(input.ButtonDown("fire1"));
    EXPECT_FALSE(input.Button("Jump"));
  }
  // Six questions but two errors: a report is made once per name, not once per call.
  EXPECT_EQ(sink.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(sink.Contains("\"fire1\"", LogLevel::Error));
  EXPECT_TRUE(sink.Contains("\"Jump\"", LogLevel::Error));
}

}  // namespace
}  // namespace rubble::test
