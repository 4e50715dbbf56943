// The gravity fields in the real gameplay scene: the real binary plays tests/scenario/fields.txt,
// which sets attack 15's magnet on a structure of each town and opens attack 13's black hole over
// it, and the answers are checked in order: each field where the launch puts it with its pull
// volume (its breaking core used up on what it broke), the structures it reached broken and their
// pieces gliding towards it with their gravity off, the pull let go once the field has gone, the
// tentacles and the storm lifting the pieces of a house, a tap going through a pull to the road
// behind it, and at the end nothing of the attacks or the pieces left.

#include <cmath>
#include <filesystem>
#include <map>
#include <set>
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

struct Vec {
  float x, y, z;
};

Vec ToVec(const json& position) {
  return {position[0].get<float>(), position[1].get<float>(), position[2].get<float>()};
}

float Distance(Vec a, Vec b) { return std::hypot(a.x - b.x, a.y - b.y, a.z - b.z); }

// A loose piece as a dump shows it: where it is and what its field behaviour holds.
struct Piece {
  Vec position;
  bool canLerp, useGravity;
  float speed;
  Vec destination;
};

// Every active piece of the dump (the objects carrying the field behaviour), by path.
std::map<std::string, Piece> PiecesOf(const json& dump) {
  std::map<std::string, Piece> pieces;
  for (const json& object : dump["objects"]) {
    if (!object["activeInHierarchy"].get<bool>()) continue;
    const json* field = nullptr;
    const json* body = nullptr;
    for (const json& component : object["components"]) {
      if (component["type"] == "OnTriggerGravityUp") field = &component["fields"];
      if (component["type"] == "RigidBody") body = &component["fields"];
    }
    if (!field || !body) continue;
    pieces[object["path"].get<std::string>()] = {ToVec(object["position"]), (*field)["canLerp"].get<bool>(),
                                                 (*body)["useGravity"].get<bool>(), (*field)["speed"].get<float>(),
                                                 ToVec((*field)["destination"])};
  }
  return pieces;
}

// The structure a piece belongs to: its path up to the town's group and the structure's name.
std::string StructureOf(const std::string& piece) {
  std::size_t cut = 0;
  for (int i = 0; i < 4 && cut != std::string::npos; ++i) cut = piece.find('/', cut + 1);
  return piece.substr(0, cut);
}

void ExpectPulled(const Piece& piece, Vec field, float speed, const std::string& path) {
  EXPECT_TRUE(piece.canLerp) << path;
  EXPECT_FALSE(piece.useGravity) << path;
  EXPECT_NEAR(piece.speed, speed, 1e-4f) << path;
  EXPECT_LT(Distance(piece.destination, field), 0.01f) << path;
}

// Once a field has let go, no piece glides any more and every one has its gravity back.
void ExpectLetGo(const json& scene) {
  for (const auto& [path, piece] : PiecesOf(scene)) {
    EXPECT_FALSE(piece.canLerp) << path;
    EXPECT_TRUE(piece.useGravity) << path;
  }
}

struct Town {
  const char* name;
  const char* structure;  // the one the magnet is set on (the office's top)
  Vec tap;
  int first, last;  // its dumps: the magnet's and the one long after
};

TEST(FieldsScenarioTest, TheMagnetAndTheBlackHoleBreakAndPullInEachTownAndLeaveNothingBehind) {
  TempFolder folder;
  const GameRun run =
      PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "fields.txt", folder.Path() / "prefs.sqlite", folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  std::vector<json> dumps;
  for (const json& line : run.lines)
    if (line.contains("dump")) dumps.push_back(line["dump"]);
  ASSERT_EQ(dumps.size(), 18u);

  const Town towns[] = {{"day", "Day Env/Day Town/Buildings/House 8", {-19.31f, 9.09f, 1.29f}, 0, 8},
                        {"night", "Night Env/Night Town/Buildings/Office 3/Upper", {-31.25f, 19.5f, 39.78f}, 9, 17}};
  const Vec hole{0, 12, 34};
  for (int t = 0; t < 2; ++t) {
    const Town& town = towns[t];
    SCOPED_TRACE(town.name);
    const json* d = &dumps[town.first];

    // The magnet at the tapped point with its weak pull around it.
    const Vec magnet = ToVec(PositionOf(d[0], "Attack15 Magnet"));
    EXPECT_LT(Distance(magnet, town.tap), 0.05f);
    EXPECT_EQ(Find(d[0], "Attack15 Magnet/Attack15 Pull")["tag"], "gravityTowards2");
    EXPECT_EQ(CountAt(d[0], "Attack15 Magnet/Grip"), 0) << "its breaking grip used up on the structure";
    // The structure under it broken, the pieces within its reach pulled towards it at once.
    EXPECT_TRUE(FieldOf(d[1], town.structure, "OnTriggerEnablePieces", "oneTimeUsage").get<bool>());
    const auto magnetPieces = PiecesOf(d[1]);
    EXPECT_GT(magnetPieces.size(), 5u);
    std::size_t held = 0;
    for (const auto& [path, piece] : magnetPieces) {
      if (!piece.canLerp) continue;
      ++held;
      ExpectPulled(piece, magnet, 0.015f * 10, path);
    }
    EXPECT_GE(2 * held, magnetPieces.size()) << "most of them";
    // Gone, and its pull has let every piece go.
    EXPECT_EQ(CountAt(d[2], "Attack15 Magnet"), 0);
    EXPECT_EQ(CountAt(d[2], "Attack15 Pull"), 0);
    ExpectLetGo(d[2]);

    // The black hole over the middle of the town, wherever the tap was.
    EXPECT_LT(Distance(ToVec(PositionOf(d[3], "Attack13 Black Hole")), hole), 0.01f);
    EXPECT_EQ(Find(d[3], "Attack13 Black Hole/Attack13 Pull")["tag"], "gravityTowards");
    EXPECT_EQ(CountAt(d[3], "Attack13 Black Hole/Rift"), 0) << "its breaking rift used up";
    // It broke several structures at once; their pieces, pulled hard, close in on it.
    const auto opened = PiecesOf(d[4]);
    const auto later = PiecesOf(d[5]);
    std::set<std::string> broken;
    int pulled = 0, closer = 0;
    float before = 0, after = 0;
    for (const auto& [path, piece] : later) {
      if (!piece.canLerp) continue;
      ExpectPulled(piece, hole, 0.015f * 50, path);
      broken.insert(StructureOf(path));
      const auto start = opened.find(path);
      if (start == opened.end()) continue;
      ++pulled;
      before += Distance(start->second.position, hole);
      after += Distance(piece.position, hole);
      closer += Distance(piece.position, hole) < Distance(start->second.position, hole);
    }
    EXPECT_GE(broken.size(), 4u);
    EXPECT_GT(pulled, 40);
    EXPECT_GE(4 * closer, 3 * pulled) << "most pieces nearer the hole";
    EXPECT_LT(after, 0.7f * before) << "on the whole much nearer";

    // Long after: the hole and its pull are gone and the pieces have sunk away.
    for (const char* clone : {"Attack13 Black Hole", "Attack13 Pull", "Attack15 Magnet", "Attack15 Pull"})
      EXPECT_EQ(CountAt(dumps[town.last], clone), 0) << clone;
    EXPECT_EQ(CountAt(dumps[town.last], "Attack16 Tentacles"), 0);
    EXPECT_EQ(PiecesOf(dumps[town.last]).size(), 0u);
  }

  // By day the tentacles broke House 3 and lift most of its pieces, gravity off, towards the
  // points high above where they started, the lift's 3.5 s running.
  const auto lifted = PiecesOf(dumps[7]);
  std::size_t rising = 0;
  for (const auto& [path, piece] : lifted) {
    if (!piece.canLerp) continue;
    ++rising;
    EXPECT_FALSE(piece.useGravity) << path;
    EXPECT_GT(piece.destination.y, 990) << path;
    EXPECT_NEAR(piece.speed, 0.015f, 1e-5f) << path;
  }
  EXPECT_GT(lifted.size(), 5u);
  EXPECT_GE(2 * rising, lifted.size());

  // The tap through the black hole's pull reached the road behind it.
  const json blast = PositionOf(dumps[6], "Attack11 Blast");
  EXPECT_LT(Distance(ToVec(blast), {-10, 0.06f, 20}), 0.05f) << blast;

  // By night the storm's first strike broke Shop 3 and lifts its pieces the same way; once the
  // strike has gone they fall again.
  const std::string shop = "Night Env/Night Town/Buildings/Shop 3";
  const auto struck = PiecesOf(dumps[15]);
  std::size_t storm = 0;
  for (const auto& [path, piece] : struck) {
    if (!piece.canLerp) continue;
    ++storm;
    EXPECT_EQ(StructureOf(path), shop);
    EXPECT_FALSE(piece.useGravity) << path;
    EXPECT_GT(piece.destination.y, 990) << path;
  }
  EXPECT_GE(storm, 5u);
  std::size_t fallen = 0;
  for (const auto& [path, piece] : PiecesOf(dumps[16])) {
    if (StructureOf(path) != shop) continue;
    ++fallen;
    EXPECT_FALSE(piece.canLerp) << path;
    EXPECT_TRUE(piece.useGravity) << path;
  }
  EXPECT_GE(fallen, storm);
}

}  // namespace
}  // namespace rubble::test
