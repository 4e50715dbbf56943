// Attack 9's mode in the real gameplay scene: the real binary plays tests/scenario/turret.txt,
// which enters the mode from its button, drives the turret with the pointer on the driving
// stick, fires at a house with the aiming stick and leaves by the exit button; the answers are
// checked in order: the turret standing at its place with the UFO flag up, moved along z by
// about its speed, tracers in flight and the house broken, everything of the mode off again
// with the flag down, and no tracer left.

#include <filesystem>
#include <string>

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
constexpr const char* kHouse = "Day Env/Day Town/Buildings/House 8";

float Axis(const json& position, int axis) { return position[axis].get<float>(); }

TEST(TurretScenarioTest, TheTurretDrivesFiresAtAHouseBringsItDownAndTheModeLeavesCleanly) {
  TempFolder folder;
  const GameRun run =
      PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "turret.txt", folder.Path() / "prefs.sqlite", folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  RunDumps dumps(run);
  ASSERT_EQ(dumps.Left(), 11u);

  // In the mode: the turret at the crossing of the main streets, the UFO flag up.
  const json entered = dumps.Next();
  EXPECT_TRUE(Shown(entered, "Attack9 Turret"));
  const json start = PositionOf(entered, "Attack9 Turret");
  EXPECT_TRUE(FieldOf(dumps.Next(), "Game Manager", "GameManager", "isUfoEnabled").get<bool>());

  // A second of full stick forward at speed 7, then it stops where it is let go.
  const json driven = PositionOf(dumps.Next(), "Attack9 Turret");
  EXPECT_NEAR(Axis(driven, 0), Axis(start, 0), 0.1f) << driven;
  EXPECT_NEAR(Axis(driven, 2) - Axis(start, 2), 7, 0.5f) << driven;
  EXPECT_NEAR(Axis(driven, 1), Axis(start, 1), 0.1f) << "it stays on the street";

  // Firing: tracers in flight, and the house they are aimed at broken.
  const json firing = dumps.Next();
  EXPECT_GE(CountAt(firing, "Attack9 Bullet"), 1);
  EXPECT_FALSE(FieldOf(firing, kHouse, "OnTriggerEnablePieces", "oneTimeUsage").get<bool>()) << "not yet";
  EXPECT_TRUE(FieldOf(dumps.Next(), kHouse, "OnTriggerEnablePieces", "oneTimeUsage").get<bool>());

  // Out of the mode: the turret, its camera and sticks off, the gameplay buttons back, the flag down.
  for (const char* path : {"Attack9 Turret", "Attack9 Camera", "Canvas/Attack 9 Controls"})
    EXPECT_FALSE(Shown(dumps.Next(), path)) << path;
  EXPECT_TRUE(Shown(dumps.Next(), "Canvas/Gameplay UI/Gameplay Buttons"));
  EXPECT_FALSE(FieldOf(dumps.Next(), "Game Manager", "GameManager", "isUfoEnabled").get<bool>());
  EXPECT_EQ(CountAt(dumps.Next(), "Attack9 Bullet"), 0);
}

}  // namespace
}  // namespace rubble::test
