// Attack 8 in the real gameplay scene: the real binary plays tests/scenario/ufo.txt, which sends
// the saucer over a structure of each town, steers it with its own stick (by day) and by its
// operations (by night) into a boundary of the town, and the answers are checked in order: the
// saucer where the tap put it with the UFO flag up, its first shot's blast on the street below
// and the structure broken by it, the moves and the boundary's shift, and at the end nothing of
// the attack left and the flag down.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DumpQuery.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScenarioDir = fs::path(__FILE__).parent_path();

float At(const json& position, int axis) { return position[axis].get<float>(); }

void ExpectAt(const json& position, float x, float y, float z) {
  ASSERT_TRUE(position.is_array() && position.size() == 3) << position;
  EXPECT_NEAR(At(position, 0), x, 0.05f) << position;
  EXPECT_NEAR(At(position, 1), y, 0.05f) << position;
  EXPECT_NEAR(At(position, 2), z, 0.05f) << position;
}

// The saucer as the tap made it: over (x, z) at height 36, the UFO flag up, its stick steering
// this very clone, and the town's boundaries switched on for it.
void ExpectArrived(const json& ufo, const json& manager, float x, float z) {
  ExpectAt(PositionOf(ufo, "Attack8 Ufo"), x, 36, z);
  EXPECT_EQ(Find(ufo, "Attack8 Ufo")["tag"], "UFO");
  EXPECT_EQ(FieldOf(ufo, "Attack8 Ufo/Ufo Stick/Stick", "GameJoystick", "_ufoController"), "Attack8 Ufo");
  EXPECT_TRUE(FieldOf(ufo, "Attack8 Ufo/Ufo Stick/Stick", "GameJoystick", "isWater").get<bool>());
  EXPECT_TRUE(FieldOf(manager, "Game Manager", "GameManager", "isUfoEnabled").get<bool>());
}

// The first shot's blast on the street right below the saucer, and the structure it broke: its
// intact model hidden and its pieces thrown out.
void ExpectBlasted(const json& blast, const json& structure, const std::string& path, float x, float z) {
  SCOPED_TRACE(path);
  const json at = PositionOf(blast, "Attack8 Blast");
  EXPECT_NEAR(At(at, 0), x, 0.05f);
  EXPECT_LT(At(at, 1), 1) << "on the street";
  EXPECT_NEAR(At(at, 2), z, 0.05f);
  EXPECT_TRUE(FieldOf(structure, path, "OnTriggerEnablePieces", "oneTimeUsage").get<bool>());
  EXPECT_FALSE(ComponentOf(structure, path, "MeshRenderer")["enabled"].get<bool>());
  int pieces = 0, moving = 0;
  for (const json& object : structure["objects"]) {
    if (object["path"].get<std::string>().find("/Pieces/") == std::string::npos) continue;
    for (const json& component : object["components"]) {
      if (component["type"] != "RigidBody") continue;
      const json& v = component["fields"]["velocity"];
      ++pieces;
      moving += std::hypot(At(v, 0), At(v, 1), At(v, 2)) > 0.1f;
    }
  }
  EXPECT_GT(pieces, 0);
  EXPECT_GE(2 * moving, pieces) << "thrown out and moving";
}

// Long after: the saucer with its stick, its shots and blasts, and the explosions the blasts
// made at the structures are gone; the flag is down and the boundaries are off again.
void ExpectGone(const json& scene) {
  for (const char* clone : {"Attack8 Ufo", "Attack8 Shot", "Attack8 Blast", "Attack1 Explosion"})
    EXPECT_EQ(CountAt(scene, clone), 0) << clone;
  EXPECT_FALSE(FieldOf(scene, "Game Manager", "GameManager", "isUfoEnabled").get<bool>());
  EXPECT_FALSE(Shown(scene, "UFO Bounds"));
}

TEST(UfoScenarioTest, TheSaucerBlastsEachTownIsSteeredAndShiftedByItsBoundariesAndLeavesNothingBehind) {
  TempFolder folder;
  const GameRun run =
      PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "ufo.txt", folder.Path() / "prefs.sqlite", folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  std::vector<json> dumps;
  int downs = 0;
  for (const json& line : run.lines) {
    if (line.contains("dump")) dumps.push_back(line["dump"]);
    if (line.contains("log") && line["log"] == "DOWN CALLED") ++downs;
  }
  ASSERT_EQ(dumps.size(), 15u);

  // Day, over House 8.
  const float dayX = -19.305f, dayZ = 1.2815f;
  ExpectArrived(dumps[0], dumps[1], dayX, dayZ);
  ExpectBlasted(dumps[3], dumps[4], "Day Env/Day Town/Buildings/House 8", dayX, dayZ);
  EXPECT_TRUE(Shown(dumps[2], "UFO Bounds"));
  // The stick pushed right for a second at 14 units a second: along +z; then up, and let go.
  ExpectAt(PositionOf(dumps[5], "Attack8 Ufo"), dayX, 36, dayZ + 14);
  const json& stopped = dumps[6];
  EXPECT_NEAR(At(PositionOf(stopped, "Attack8 Ufo"), 1), 36 + 7, 0.3f);
  EXPECT_FALSE(FieldOf(stopped, "Attack8 Ufo", "UFOController", "CanLerp").get<bool>());
  // Pushed right into the far edge (z 106), which put it 130 back, over the near one.
  const json wrapped = PositionOf(dumps[7], "Attack8 Ufo");
  EXPECT_GT(At(wrapped, 2), -34);
  EXPECT_LT(At(wrapped, 2), 0) << "shifted back from beyond the town";
  ExpectGone(dumps[8]);

  // Night, over Office 3, sent down into the lower edge under the street: lifted 70.
  const float nightX = -31.2516f, nightZ = 39.7835f;
  ExpectArrived(dumps[9], dumps[10], nightX, nightZ);
  ExpectBlasted(dumps[11], dumps[12], "Night Env/Night Town/Buildings/Office 3", nightX, nightZ);
  EXPECT_EQ(downs, 1);
  EXPECT_NEAR(At(PositionOf(dumps[13], "Attack8 Ufo"), 1), 36 - 14 * 3 + 70, 0.3f);
  ExpectGone(dumps[14]);
}

// The saucer's stick, on screen while the UFO flies, is drawn under the game's own canvas: back
// on the main menu, the map cards it stands over are pressed, not the stick.
TEST(UfoScenarioTest, BackOnTheMenuWhileTheSaucerFliesItsStickLeavesTheMapCardsFree) {
  TempFolder folder;
  const GameRun run =
      PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "ufo-menu.txt", folder.Path() / "prefs.sqlite", folder.Path());
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  int dumps = 0;
  json last;
  for (const json& line : run.lines) {
    if (line.contains("dump")) ++dumps;
    if (line.contains("prefs")) last = line["prefs"];
  }
  EXPECT_EQ(last, json({{"key", "MyLevel"}, {"value", 7}})) << "map 8's card pressed";
  EXPECT_EQ(dumps, 1) << "the saucer and its stick were there";
}

}  // namespace
}  // namespace rubble::test
