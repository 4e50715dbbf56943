// The real gameplay scene under fire: the real binary plays tests/scenario/attacks.txt, which
// fires every plain attack at the day town from its GameManager operation, and the answers are
// checked in order: each launch's clone where the tap rules put it, the bars and effects shown,
// and at the end nothing of the attacks left.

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

void ExpectAt(const json& position, float x, float y, float z) {
  ASSERT_TRUE(position.is_array() && position.size() == 3) << position;
  EXPECT_NEAR(position[0].get<float>(), x, 0.05f) << position;
  EXPECT_NEAR(position[1].get<float>(), y, 0.05f) << position;
  EXPECT_NEAR(position[2].get<float>(), z, 0.05f) << position;
}



TEST(AttacksScenarioTest, EveryPlainAttackFiredAtTheDayTownLaunchesWhereItShouldAndLeavesNothingBehind) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "attacks.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  RunDumps dumps(run);

  EXPECT_EQ(Dumped(dumps.Next())["tag"], "blank") << "open ground is the invisible plane";

  // Attack 2: the bomb on the house, its bar, and its explosion where it lies once set off.
  ExpectAt(PositionOf(dumps.Next(), "Attack2 Bomb"), -19.31f, 9.09f, 1.29f);
  EXPECT_TRUE(Shown(dumps.Next(), "Canvas/Gameplay UI/Attack Bars/Attack 2 Bar"));
  ExpectAt(PositionOf(dumps.Next(), "Attack1 Explosion"), -19.31f, 9.09f, 1.29f);

  // Attack 1: the targeting moved to the tapped roof, the rocket on its way, its explosion there.
  ExpectAt(PositionOf(dumps.Next(), "Mouse Position"), -29.86f, 5.61f, 27.56f);
  EXPECT_TRUE(Shown(dumps.Next(), "Attack1 Rocket"));
  ExpectAt(PositionOf(dumps.Next(), "Attack1 Explosion"), -29.86f, 5.61f, 27.56f);

  ExpectAt(PositionOf(dumps.Next(), "Attack3 Bomb"), -15, 15.06f, 14);
  EXPECT_TRUE(Shown(dumps.Next(), "Firework Plane"));
  ExpectAt(PositionOf(dumps.Next(), "Attack4 Burst"), 15, 0.06f, 14);

  EXPECT_TRUE(Shown(dumps.Next(), "Canvas/Gameplay UI/Notification")) << "attack 6 on open ground";
  EXPECT_TRUE(Shown(dumps.Next(), "Attack6 Plane"));

  const json bomber = PositionOf(dumps.Next(), "Attack7 Bomber");
  EXPECT_NEAR(bomber[0].get<float>(), 27.8f, 0.05f) << "only its x follows the tap";
  EXPECT_NEAR(bomber[1].get<float>(), 32, 0.05f);
  ExpectAt(PositionOf(dumps.Next(), "Attack7 Marker"), 27.8f, 9.23f, 28.21f + 15);

  EXPECT_TRUE(Shown(dumps.Next(), "Canvas/Attack 9 Exit"));
  ExpectAt(PositionOf(dumps.Next(), "Attack11 Blast"), -10, 0.06f, -6);
  const json rocket12 = PositionOf(dumps.Next(), "Attack12 Rocket");
  EXPECT_NEAR(rocket12[0].get<float>(), 19.71f, 0.05f);
  EXPECT_GT(rocket12[1].get<float>(), 50) << "it falls from 56.1";

  EXPECT_TRUE(Shown(dumps.Next(), "Canvas/Gameplay UI/Drag Handle"));
  const json& laser = Dumped(dumps.Next());
  EXPECT_FALSE(laser["activeSelf"].get<bool>()) << "its handle switches it";
  EXPECT_NE(laser["position"][2].get<float>(), 20) << "but it follows the pointer along z";

  ExpectAt(PositionOf(dumps.Next(), "Attack15 Magnet"), -8, 0.06f, 12);
  ExpectAt(PositionOf(dumps.Next(), "Attack16 Tentacles"), -17.09f, 0, 28.22f);
  EXPECT_TRUE(Shown(dumps.Next(), "Thunder Storm"));
  EXPECT_TRUE(Shown(dumps.Next(), "Nuke Flash"));

  // Twenty seconds later every clone has removed itself and every effect is off again.
  const json& after = dumps.Next();
  for (const char* clone : {"Attack1 Rocket", "Attack1 Explosion", "Attack2 Bomb", "Attack3 Bomb", "Attack4 Rocket",
                            "Attack4 Burst", "Attack6 Plane", "Bullet", "Attack7 Bomber", "Attack7 Marker",
                            "Attack7 Bomb", "Attack7 Blast", "Attack11 Blast", "Attack12 Rocket", "Attack15 Magnet",
                            "Attack16 Tentacles"})
    EXPECT_EQ(CountAt(after, clone), 0) << clone;
  for (const char* effect : {"Thunder Storm", "Nuke Flash", "Nuke Cloud", "Upper Collider", "Town Fire",
                             "Canvas/Gameplay UI/Notification", "Canvas/Gameplay UI/Attack Bars/Attack 16 Bar"})
    EXPECT_FALSE(Shown(after, effect)) << effect;
  EXPECT_FALSE(FieldOf(after, "Game Manager", "GameManager", "isNotDestroyAble")) << "the follow-ups ended it";
  EXPECT_EQ(dumps.Left(), 0u);
}

}  // namespace
}  // namespace rubble::test
