// The generated towns in the real game: the real binary plays tests/scenario/towns.txt, which
// breaks a house at the medium debris level, the town hall at the high one and a night
// office's top at the low one, and the dumps are checked against the pieces templates the
// build generated for those structures.

#include <algorithm>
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
const fs::path kGenerated = fs::path(RUBBLE_GENERATED_DIR) / "content" / "templates" / "towns";

// How many pieces the generated template `name` holds (towns/<name>.json).
std::size_t PiecesIn(const std::string& name) {
  const json document = json::parse(ReadText(kGenerated / (name + ".json")));
  return document["root"]["children"].size();
}

// How many pieces lie below `copy`, the level's copy that the break placed.
std::size_t PiecesBelow(const json& dump, const std::string& copy) {
  std::size_t count = 0;
  for (const json& object : dump["objects"]) {
    const std::string path = object["path"].get<std::string>();
    if (path.starts_with(copy + "/Piece ") && path.find('/', copy.size() + 1) == std::string::npos) ++count;
  }
  return count;
}

bool RendererOn(const json& dump, const std::string& path) {
  return ComponentOf(dump, path, "MeshRenderer")["enabled"].get<bool>();
}

TEST(TownsScenarioTest, GeneratedStructuresBreakIntoThePiecesOfTheChosenLevelAndTallOnesLoseTheirTop) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "towns.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  std::vector<json> dumps;
  std::vector<std::string> sounds;
  for (const json& line : run.lines) {
    if (line.contains("dump")) dumps.push_back(line["dump"]);
    if (line.contains("sound")) sounds.push_back(line["sound"]);
  }
  ASSERT_EQ(dumps.size(), 4u);

  const std::string house = "Day Env/Day Town/Buildings/House 8";
  EXPECT_TRUE(RendererOn(dumps[0], house));
  EXPECT_FALSE(Shown(dumps[0], house + "/Pieces"));
  EXPECT_TRUE(ComponentOf(dumps[0], house + "/Solid", "BoxCollider")["enabled"].get<bool>());

  // Broken: the intact model gone, its solid box off, the medium pieces shown in its place.
  EXPECT_FALSE(RendererOn(dumps[1], house));
  EXPECT_FALSE(ComponentOf(dumps[1], house + "/Solid", "BoxCollider")["enabled"].get<bool>());
  EXPECT_TRUE(ComponentOf(dumps[1], house, "BoxCollider")["enabled"].get<bool>()) << "its trigger stays";
  EXPECT_EQ(PiecesBelow(dumps[1], house + "/Pieces/House 8 Pieces"), PiecesIn("day/house-8-medium"));
  EXPECT_GT(PiecesIn("day/house-8-high"), PiecesIn("day/house-8-medium"));
  const std::string piece = house + "/Pieces/House 8 Pieces/Piece 1";
  const std::string mesh = FieldOf(dumps[1], piece, "MeshRenderer", "mesh").get<std::string>();
  EXPECT_TRUE(mesh.starts_with("towns/day/house-8#")) << mesh;
  EXPECT_EQ(FieldOf(dumps[1], piece, "MeshCollider", "mesh"), mesh + "/hull");
  EXPECT_TRUE(FieldOf(dumps[1], piece, "MeshCollider", "convex").get<bool>());
  EXPECT_GT(FieldOf(dumps[1], piece, "RigidBody", "mass").get<float>(), 0);
  EXPECT_TRUE(ComponentOf(dumps[1], piece, "SettledDebris")["enabled"].get<bool>());

  // The town hall's base broke at the high level and brought its clock tower down with it.
  const std::string hall = "Day Env/Day Town/Buildings/Town Hall 1";
  EXPECT_FALSE(RendererOn(dumps[2], hall));
  EXPECT_EQ(PiecesBelow(dumps[2], hall + "/Pieces/Town Hall 1 Pieces"), PiecesIn("day/town-hall-1-high"));
  EXPECT_FALSE(Shown(dumps[2], hall + "/Upper")) << "the tower's model and trigger are gone";
  EXPECT_EQ(PiecesBelow(dumps[2], hall + "/Upper Pieces/Town Hall 1 Upper Pieces"),
            PiecesIn("day/town-hall-1-upper-high"));

  // The office's top broke alone, at the low level; its base stands.
  const std::string office = "Night Env/Night Town/Buildings/Office 3";
  EXPECT_TRUE(RendererOn(dumps[3], office));
  EXPECT_FALSE(Shown(dumps[3], office + "/Pieces"));
  EXPECT_FALSE(Shown(dumps[3], office + "/Upper/Model"));
  EXPECT_TRUE(Shown(dumps[3], office + "/Upper")) << "its trigger stays, as every broken structure's does";
  EXPECT_EQ(PiecesBelow(dumps[3], office + "/Upper Pieces/Office 3 Upper Pieces"), PiecesIn("night/office-3-upper-low"));

  // A house (smash sound 1), the town hall and the office (4).
  for (const char* smash : {"buildingSmash1", "buildingSmash4"})
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), smash), sounds.end()) << smash;
}

}  // namespace
}  // namespace rubble::test
