// The four ad-gated attack buttons of the real gameplay scene pressed through the screen in both
// towns: the real binary plays tests/scenario/rewarded.txt and rewarded-ads.txt headless, and
// their answers show the countdown, each attack selected on time, and either the failure told
// on the standard output when there is no ad service, or, with the service the consent scene
// starts, the rewarded ad shown and its reward granting the attack again.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DumpQuery.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/RunDumps.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScenarioDir = fs::path(__FILE__).parent_path();
const std::string kPanels = "Canvas/Gameplay UI/Gameplay Buttons/Attack Panels/";

struct Pressed {
  const char* button;  // below the attack panels
  const char* flag;
  const char* selectedLine;
  int grantFrames;  // from the press, at 60 frames a second
};

const Pressed kPressed[] = {
    {"Category 1 Panel/Attack 5", "attack5Selected", "Attack 5 selected", 198},
    {"Category 2 Panel/Attack 3", "attack8Selected", "Attack 8 selected", 180},
    {"Category 3 Panel/Attack 3", "attack13Selected", "Attack 13 selected", 192},
    {"Category 3 Panel/Attack 7", "attack17Selected", "Attack 17 selected", 180},
};

TEST(RewardedScenarioTest, EachAdGatedButtonInBothTownsCountsDownAndGrantsItsAttackOnTime) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "rewarded.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{}) << "every button is on screen, uncovered, and lands";

  // The frames of the presses, of the failures told and of the grants, in order.
  std::vector<int> presses, told, grants;
  std::vector<std::string> granted;
  for (const json& line : run.lines) {
    if (!line.is_object() || !line.contains("frame")) continue;
    const int frame = line["frame"];
    if (line.contains("ok") && line["ok"].get<std::string>().find("Panel/Attack") != std::string::npos)
      presses.push_back(frame);
    if (line.contains("stdout")) {
      EXPECT_EQ(line["stdout"], "there is no ad service: GoogleAdMobController.THIS is empty");
      told.push_back(frame);
    }
    if (line.contains("log") && line["log"].get<std::string>().starts_with("Attack ")) {
      granted.push_back(line["log"]);
      grants.push_back(frame);
    }
  }
  ASSERT_EQ(presses.size(), 8u);
  ASSERT_EQ(told.size(), 8u);
  ASSERT_EQ(grants.size(), 8u);

  RunDumps dumps(run);
  for (std::size_t i = 0; i < 8; ++i) {
    const Pressed& pressed = kPressed[i % 4];
    SCOPED_TRACE(std::string(i < 4 ? "day town, " : "night town, ") + pressed.button);
    EXPECT_EQ(granted[i], pressed.selectedLine);
    EXPECT_NEAR(told[i] - presses[i], 180, 1) << "the attempt 3 s after the press";
    EXPECT_NEAR(grants[i] - presses[i], pressed.grantFrames, 1);

    const json& counting = dumps.Next();
    EXPECT_TRUE(Shown(counting, "Canvas/Ads Countdown"));
    EXPECT_EQ(FieldOf(counting, "Canvas/Ads Countdown/Dial/Count", "Text", "text"), "3");
    const json& targeting = dumps.Next();
    EXPECT_TRUE(Shown(targeting, "Mouse Position"));
    EXPECT_EQ(FieldOf(targeting, "Mouse Position", "MousePosition", pressed.flag), true);
    EXPECT_FALSE(Shown(dumps.Next(), "Canvas/Ads Countdown")) << "the countdown hid itself";
  }
  EXPECT_EQ(dumps.Left(), 0u);
}

// What one press of an ad-gated button brought, up to the next press.
struct PressOutcome {
  std::string opening;  // the rewarded ad's opening line, if one was shown
  bool notReady = false;
  std::vector<int> grants;  // frames after the press
  std::vector<std::string> granted;
};

std::vector<PressOutcome> OutcomesOfPresses(const GameRun& run) {
  std::vector<PressOutcome> outcomes;
  int pressed = 0;
  for (const json& line : run.lines) {
    if (!line.is_object() || !line.contains("frame")) continue;
    const int frame = line["frame"];
    if (line.contains("ok") && line["ok"].get<std::string>().find("Panel/Attack") != std::string::npos) {
      outcomes.emplace_back();
      pressed = frame;
    }
    if (outcomes.empty() || !line.contains("log")) continue;
    const std::string text = line["log"];
    if (text == "Reward ad opening." || text == "Secondary_Reward opening.") outcomes.back().opening = text;
    if (text == "Rewarded ad is not ready yet.") outcomes.back().notReady = true;
    if (text.starts_with("Attack ")) {
      outcomes.back().grants.push_back(frame - pressed);
      outcomes.back().granted.push_back(text);
    }
  }
  return outcomes;
}

TEST(RewardedScenarioTest, WithTheAdServiceEachSlotsAdIsShownOnceAndItsRewardGrantsTheAttackAgain) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "rewarded-ads.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});

  struct Expected {
    const Pressed& pressed;
    const char* opening;  // nullptr: the slot's ad was used before
  };
  const char* primary = "Reward ad opening.";
  const char* secondary = "Secondary_Reward opening.";
  const Expected expected[] = {
      {kPressed[0], primary},   {kPressed[1], secondary}, {kPressed[2], nullptr}, {kPressed[3], nullptr},
      {kPressed[2], primary},   {kPressed[3], secondary}, {kPressed[0], nullptr}, {kPressed[1], nullptr},
  };
  const std::vector<PressOutcome> outcomes = OutcomesOfPresses(run);
  ASSERT_EQ(outcomes.size(), 8u);
  RunDumps dumps(run);
  for (std::size_t i = 0; i < 8; ++i) {
    const Expected& e = expected[i];
    const PressOutcome& outcome = outcomes[i];
    SCOPED_TRACE(std::string(i < 4 ? "day town, " : "night town, ") + e.pressed.button);
    EXPECT_EQ(outcome.opening, e.opening ? e.opening : "");
    EXPECT_EQ(outcome.notReady, e.opening == nullptr);
    ASSERT_EQ(outcome.grants.size(), e.opening ? 2u : 1u);
    for (const std::string& line : outcome.granted) EXPECT_EQ(line, e.pressed.selectedLine);
    // On time whatever the ad did, and 5 s later again, when the reward of a shown ad is earned.
    EXPECT_NEAR(outcome.grants[0], e.pressed.grantFrames, 1);
    if (e.opening) {
      EXPECT_NEAR(outcome.grants[1] - outcome.grants[0], 300, 2);
    }

    EXPECT_TRUE(Shown(dumps.Next(), "Canvas/Ads Countdown"));
    EXPECT_EQ(FieldOf(dumps.Next(), "Mouse Position", "MousePosition", e.pressed.flag), true);
  }
  for (const json& line : run.lines) EXPECT_FALSE(line.is_object() && line.contains("stdout")) << line.dump();
}

}  // namespace
}  // namespace rubble::test
