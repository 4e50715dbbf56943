// The destruction loop end to end: the real binary plays tests/scenario/destruction.txt on the
// Range (tests/data/range), a small map of four buildings, a tree and open ground, and the
// answers are checked step by step: what each launch puts into the scene, which structures
// break and with which sound, the attack bars, and that the delayed behaviours clear it all away.

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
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
using Sounds = std::vector<std::string>;

const fs::path kScenarioDir = fs::path(__FILE__).parent_path();
const fs::path kRange = fs::path(RUBBLE_TEST_DATA_DIR) / "range";

/// Walks a run's answers in order, keeping the sounds heard on the way to each answer.
class Answers {
public:
  explicit Answers(const GameRun& run) : lines_(run.lines) {}

  /// The next dump; Heard() then holds the sounds that started since the previous dump.
  const json& NextDump() {
    heard_.clear();
    while (at_ < lines_.size()) {
      const json& line = lines_[at_++];
      if (!line.is_object()) continue;
      if (line.contains("sound")) heard_.push_back(line["sound"]);
      if (line.contains("dump")) {
        last_ = &line;
        return line["dump"];
      }
    }
    ADD_FAILURE() << "no more dumps";
    return kNull;
  }
  const Sounds& Heard() const { return heard_; }
  /// The game time of the last dump.
  double Time() const { return last_ ? (*last_)["time"].get<double>() : NAN; }

private:
  static inline const json kNull;
  const std::vector<json>& lines_;
  std::size_t at_ = 0;
  const json* last_ = nullptr;
  Sounds heard_;
};

json Mouse(const json& dump, const std::string& field) { return FieldOf(dump, "Mouse Position", "MousePosition", field); }
json Game(const json& dump, const std::string& field) { return FieldOf(dump, "Game Manager", "GameManager", field); }

void ExpectAt(const json& position, float x, float y, float z, float tolerance = 0.05f) {
  ASSERT_TRUE(position.is_array() && position.size() == 3) << position;
  EXPECT_NEAR(position[0].get<float>(), x, tolerance) << position;
  EXPECT_NEAR(position[1].get<float>(), y, tolerance) << position;
  EXPECT_NEAR(position[2].get<float>(), z, tolerance) << position;
}

/// The Range's structures: the behaviour that breaks each and where its pieces are.
struct Structure {
  const char* path;
  const char* behaviour;
  const char* pieces;
};
constexpr Structure kStructures[] = {
    {"Building 1", "OnTriggerEnablePieces", "Building 1/Pieces"},
    {"Building 2", "OnTriggerEnablePieces", "Building 2/Pieces"},
    {"Building 3", "OnTriggerEnablePieces", "Building 3/Pieces"},
    {"Building 4", "OnTriggerEnablePieces", "Building 4/Pieces"},
    {"Tree", "OnTriggerBurnTrees", "Tree/Burnt Tree"},
};

/// Exactly the structures in `broken` are broken: used up, their pieces out and their intact
/// model hidden; the others stand whole.
void ExpectBroken(const json& dump, const std::set<std::string>& broken) {
  for (const Structure& structure : kStructures) {
    const bool expected = broken.contains(structure.path);
    SCOPED_TRACE(structure.path);
    EXPECT_EQ(FieldOf(dump, structure.path, structure.behaviour, "oneTimeUsage"), expected);
    EXPECT_EQ(Shown(dump, structure.pieces), expected);
    EXPECT_EQ(ComponentOf(dump, structure.path, "MeshRenderer")["enabled"], !expected);
    EXPECT_TRUE(ComponentOf(dump, structure.path, "BoxCollider")["enabled"]) << "the trigger stays in place";
  }
}

/// Everything the launches and the breaks clone.
constexpr const char* kCloneNames[] = {
    "Rocket",        "Firework Rocket",   "Sky Rocket",       "Attack Plane",     "Plane Bullet",     "Bomber",
    "Bomb Run End",  "Rocket Explosion",  "Building Explosion", "Strike Explosion", "Fireworks",      "Falling Bomb",
    "Placed Bomb",   "Bomb Drop Marker",  "Attack 11 Bomb",   "Magnet",           "Tentacles"};

constexpr int kBars[] = {2, 5, 6, 7, 8, 11, 12, 13, 15, 16, 17, 18};

std::string Bar(int attack) { return "Canvas/Gameplay UI/Bars/Bar Attack " + std::to_string(attack); }

/// The attack bars that are showing.
std::set<int> BarsShown(const json& dump) {
  std::set<int> shown;
  for (const int attack : kBars)
    if (Shown(dump, Bar(attack))) shown.insert(attack);
  return shown;
}

const std::string kButtons = "Canvas/Gameplay UI/Gameplay Buttons";
const std::string kAttack2Button = kButtons + "/Attacks/Category 1/Attack 2";

TEST(DestructionScenarioTest, EveryPlainAttackLaunchesBreaksWhatItShouldAndClearsAwayOnTheRange) {
  TempFolder folder;
  const GameRun run = PlayScript(kRange, kScenarioDir / "destruction.txt", folder.Path() / "prefs.sqlite", folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{})
      << "the Range loads, every reference a launch uses is wired, and every button and tap lands";
  Answers answers(run);

  // Attack 1: the Road ("ground") only moves the targeting there.
  json dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"click", "click"})) << "Play and Attack 1; no rocket for the Road";
  ExpectAt(PositionOf(dump, "Mouse Position"), 0, 0.2f, -4);
  EXPECT_EQ(Mouse(dump, "attack1Selected"), true);

  // A rocket for the open ground and one for Building 1, in slow motion.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"rocketLaunch", "rocketLaunch"}));
  EXPECT_EQ(CountAt(dump, "Rocket"), 2);
  EXPECT_EQ(dump["timeScale"], 0.5);
  ExpectBroken(dump, {});

  // Building 1 breaks and uses up its rocket; explosions at both taps and at the building.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"buildingSmash1"});
  ExpectBroken(dump, {"Building 1"});
  EXPECT_EQ(CountAt(dump, "Rocket"), 1) << "the rocket on the open ground is left";
  EXPECT_EQ(CountAt(dump, "Rocket Explosion"), 2);
  EXPECT_EQ(CountAt(dump, "Building Explosion"), 1);
  ExpectAt(PositionOf(dump, "Building Explosion"), -12, 3, 14);
  EXPECT_EQ(Mouse(dump, "attack1Selected"), true) << "attack 1 stays selected";

  // Their delayed behaviours have removed them.
  dump = answers.NextDump();
  for (const char* name : {"Rocket", "Rocket Explosion", "Building Explosion"}) EXPECT_EQ(CountAt(dump, name), 0) << name;

  // Attack 3: a bomb 15 above each tap; the one on Building 2 breaks it and is used up.
  dump = answers.NextDump();
  ASSERT_EQ(CountAt(dump, "Falling Bomb"), 2);
  EXPECT_NEAR(PositionOf(dump, "Falling Bomb")[1].get<float>(), 21, 0.2f) << "15 above the roof, falling";
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"buildingSmash2"});
  ExpectBroken(dump, {"Building 1", "Building 2"});
  EXPECT_EQ(CountAt(dump, "Falling Bomb"), 1);
  ExpectAt(PositionOf(dump, "Falling Bomb"), 6, 0.5f, 0, 0.1f);

  // Attack 6: the open ground only shows the hint; Building 3 gets the plane and its bullet.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"click"});
  EXPECT_TRUE(Shown(dump, "Canvas/Gameplay UI/Notification"));
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"planeA10"});
  EXPECT_EQ(CountAt(dump, "Attack Plane"), 1);
  EXPECT_EQ(CountAt(dump, "Plane Bullet"), 1) << "released from the plane";
  EXPECT_EQ(BarsShown(dump), std::set<int>{6});
  EXPECT_EQ(Mouse(dump, "attack6Selected"), false);
  // The bullet breaks Building 3 ("break2"): only the first of its two sound flags plays.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"buildingSmash3"});
  ExpectBroken(dump, {"Building 1", "Building 2", "Building 3"});
  EXPECT_EQ(CountAt(dump, "Plane Bullet"), 0);
  EXPECT_EQ(CountAt(dump, "Attack Plane"), 1) << "the plane flies on to its exit";

  // Attack 12: the hint for the open ground, then a rocket from height 56.1 over the tree; the
  // template itself was moved there.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"click", "rocketLaunch"}));
  ExpectAt(PositionOf(dump, "Templates/Sky Rocket"), -13, 56.1f, 28);
  // The tree burns; with the UFO flag up the rocket survives and an explosion is made at it.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"buildingSmash2"}) << "the tree's first sound flag";
  ExpectBroken(dump, {"Building 1", "Building 2", "Building 3", "Tree"});
  EXPECT_EQ(Game(dump, "isUfoEnabled"), true);
  ASSERT_EQ(CountAt(dump, "Sky Rocket"), 1);
  ASSERT_EQ(CountAt(dump, "Strike Explosion"), 1);
  const json rocket = PositionOf(dump, "Sky Rocket");
  ExpectAt(PositionOf(dump, "Strike Explosion"), rocket[0].get<float>(), rocket[1].get<float>(), rocket[2].get<float>(), 1.0f);
  EXPECT_EQ(BarsShown(dump), std::set<int>{12});

  // Attack 2: one bomb placed on Building 4, its collider off; the second tap places nothing.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"click"});
  ASSERT_EQ(CountAt(dump, "Placed Bomb"), 1);
  ExpectAt(PositionOf(dump, "Placed Bomb"), 0, 6, 8);
  EXPECT_EQ(ComponentOf(dump, "Placed Bomb", "SphereCollider")["enabled"], false);
  EXPECT_EQ(FieldOf(dump, kAttack2Button, "Button", "interactable"), false);
  EXPECT_EQ(Mouse(dump, "canPlaceBomb"), false);
  EXPECT_EQ(Mouse(dump, "attack2Selected"), false);
  EXPECT_TRUE(Shown(dump, Bar(2)));
  // The attack 2 button, pressed while off, clicks nothing; the detonation breaks Building 4
  // with the armed bomb, which the building uses up, and explodes at the bomb.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"buildingSmash4"});
  ExpectBroken(dump, {"Building 1", "Building 2", "Building 3", "Building 4", "Tree"});
  EXPECT_EQ(CountAt(dump, "Placed Bomb"), 0);
  ASSERT_EQ(CountAt(dump, "Rocket Explosion"), 1);
  ExpectAt(PositionOf(dump, "Rocket Explosion"), 0, 6, 8);
  EXPECT_EQ(FieldOf(dump, kAttack2Button, "Button", "interactable"), true);
  EXPECT_EQ(Mouse(dump, "canPlaceBomb"), true);
  // A second cycle on open ground: armed at the detonation, gone a second later.
  dump = answers.NextDump();
  EXPECT_EQ(ComponentOf(dump, "Placed Bomb", "SphereCollider")["enabled"], true);
  dump = answers.NextDump();
  EXPECT_EQ(CountAt(dump, "Placed Bomb"), 0);

  // Attack 4: its launch pad shows; the structure tap launches nothing, the open ground gets
  // the firework rocket, the burst, and is itself moved to the tap.
  dump = answers.NextDump();
  EXPECT_TRUE(Shown(dump, "Firework Pad"));
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"fireworks"});
  EXPECT_EQ(CountAt(dump, "Firework Rocket"), 1);
  ASSERT_EQ(CountAt(dump, "Fireworks"), 1);
  // Its origin is now the tapped point on its top, so its top is half its thickness higher.
  ExpectAt(PositionOf(dump, "Open Ground"), -20, 0.1f, 4, 0.01f);
  ExpectAt(PositionOf(dump, "Fireworks"), -20, 0.1f, 4, 0.01f);

  // Attack 7: the hint for the open ground; over Building 1 the bomber (moved along x only) and
  // its drop marker 15 beyond the tap; the drops go on until the end of the run.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"click", "planeSimple"}));
  EXPECT_TRUE(Shown(dump, "Canvas/Gameplay UI/Notification"));
  ASSERT_EQ(CountAt(dump, "Bomber"), 1);
  const json bomber = PositionOf(dump, "Bomber");
  EXPECT_NEAR(bomber[0].get<float>(), -12, 0.01f);
  EXPECT_NEAR(bomber[1].get<float>(), 18, 0.01f);
  ExpectAt(PositionOf(dump, "Bomb Drop Marker"), -12, 6, 29);
  EXPECT_EQ(Mouse(dump, "canThrowBombs"), true);
  EXPECT_EQ(BarsShown(dump), std::set<int>{7});
  dump = answers.NextDump();
  EXPECT_EQ(Mouse(dump, "canThrowBombs"), false);

  // Attacks 11, 15, 16: one launch each, the second tap launches nothing; 16 shakes the camera.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"click", "click", "magnet", "click"}));
  EXPECT_GT(FieldOf(dump, "Main Camera", "CameraShake", "remaining").get<float>(), 0);
  ExpectAt(PositionOf(dump, "Main Camera"), 0, 34, -14, 1e-4f);
  // Attack 18: the thunderstorm; all four launches' clones and bars are showing.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"click"});
  EXPECT_EQ(CountAt(dump, "Attack 11 Bomb"), 1);
  ExpectAt(PositionOf(dump, "Attack 11 Bomb"), 0, 0.15f, 4);
  EXPECT_EQ(CountAt(dump, "Magnet"), 1);
  ExpectAt(PositionOf(dump, "Magnet"), -12, 6, 14);
  EXPECT_EQ(CountAt(dump, "Tentacles"), 1);
  ExpectAt(PositionOf(dump, "Tentacles"), 0, -1, 22);
  EXPECT_TRUE(Shown(dump, "Thunderstorm"));
  EXPECT_EQ(BarsShown(dump), (std::set<int>{11, 15, 16, 18}));
  EXPECT_EQ(Game(dump, "isNotDestroyAble"), true);

  // Attack 10 selects nothing, so its tap launches nothing.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"click"});
  for (const int attack : {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18})
    EXPECT_EQ(Mouse(dump, "attack" + std::to_string(attack) + "Selected"), false) << attack;

  // Attack 14: two clicks and the drag handle; holding it switches the laser and its hum on,
  // the laser's z follows the pointer, and letting go switches both off.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"click", "click"}));
  EXPECT_TRUE(Shown(dump, "Canvas/Gameplay UI/Drag Handle"));
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), Sounds{"lazer"});
  EXPECT_TRUE(Shown(dump, "Laser"));
  const float heldAt = PositionOf(dump, "Laser")[2].get<float>();
  EXPECT_TRUE(Shown(answers.NextDump(), "Sound Manager/Lazer Audio"));
  dump = answers.NextDump();
  EXPECT_LT(PositionOf(dump, "Laser")[2].get<float>(), heldAt - 1) << "toward the pointer's point at z 0";
  EXPECT_GT(PositionOf(dump, "Laser")[2].get<float>(), 0);
  EXPECT_FALSE(Shown(answers.NextDump(), "Laser"));
  EXPECT_FALSE(Shown(answers.NextDump(), "Sound Manager/Lazer Audio"));

  // Attack 9: two clicks, its controls in place of the gameplay buttons; its exit brings them
  // back and lowers the UFO flag.
  dump = answers.NextDump();
  EXPECT_EQ(answers.Heard(), (Sounds{"click", "click"}));
  EXPECT_FALSE(Shown(dump, kButtons));
  EXPECT_TRUE(Shown(dump, "Canvas/Gameplay UI/Attack 9 Controls"));
  dump = answers.NextDump();
  EXPECT_TRUE(Shown(dump, kButtons));
  EXPECT_FALSE(Shown(dump, "Canvas/Gameplay UI/Attack 9 Controls"));
  EXPECT_EQ(Game(answers.NextDump(), "isUfoEnabled"), false);

  // The pause holds a rocket in mid-flight: no game time passes and nothing moves.
  dump = answers.NextDump();
  EXPECT_EQ(dump["timeScale"], 0.0);
  EXPECT_EQ(dump["masterVolume"], 0.0);
  const json pausedAt = PositionOf(dump, "Rocket");
  const double pausedTime = answers.Time();
  dump = answers.NextDump();
  EXPECT_EQ(answers.Time(), pausedTime);
  EXPECT_EQ(PositionOf(dump, "Rocket"), pausedAt);

  // Long after: no clone is left, no bar or hint shows, and striking objects are no longer spared.
  dump = answers.NextDump();
  EXPECT_EQ(dump["timeScale"], 1.0) << "the resume";
  for (const char* name : kCloneNames) EXPECT_EQ(CountAt(dump, name), 0) << name;
  EXPECT_EQ(BarsShown(dump), std::set<int>{});
  EXPECT_FALSE(Shown(dump, "Canvas/Gameplay UI/Notification"));
  EXPECT_FALSE(Shown(dump, "Thunderstorm"));
  EXPECT_EQ(Game(dump, "isNotDestroyAble"), false);
  ExpectBroken(dump, {"Building 1", "Building 2", "Building 3", "Building 4", "Tree"});
}

}  // namespace
}  // namespace rubble::test
