// The town generator as the build runs it: a small content folder of recipes expanded into a
// town's templates and packs, written again only where something changed, refused whole for a
// bad recipe, and the same bytes on any number of threads.

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/assets/PiecePack.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "towngen/TownTemplates.h"
#include "towngen/Towngen.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// The tests lean on particular values here: the debris counts 3, 6 and 9 are compared with the
// pieces of each level, smash 2 goes with the building2 flag, and the lack of an "upper" entry is
// why a house must have no Upper child.
constexpr const char* kHouse = R"({
  "format": "rubble-structure", "version": 1, "kind": "building", "label": "House", "smash": 2,
  "debris": {"low": 3, "medium": 6, "high": 9}, "density": 0.5,
  "footprint": {"width": [6, 7], "depth": 6}, "storeys": [1, 2], "storeyHeight": 3,
  "walls": ["#b0614a", "#e3d6b8"], "roof": {"shape": "gable", "colours": "#b5483d", "height": 2},
  "windows": {"front": 2, "side": 1}, "door": {}
})";

// Eight storeys are above the minStoreys of 6, so this recipe yields a separate upper part. That
// doubles its debris templates: three levels for the base and three for the top.
constexpr const char* kTower = R"({
  "format": "rubble-structure", "version": 1, "kind": "building", "label": "Tower", "smash": 4,
  "debris": {"low": 4, "medium": 8, "high": 12},
  "footprint": {"width": 8, "depth": 8}, "storeys": 8, "storeyHeight": 3,
  "walls": "#5a6270", "roof": {"shape": "flat", "colours": "#23272c"},
  "windows": {"front": 3, "side": 3, "litChance": 0.5}, "upper": {"minStoreys": 6, "from": 0.5}
})";

// The town asks for this recipe by its file's name, oak, while the structures made from it are
// named after the label: Tree 1, Tree 2, Tree 3.
constexpr const char* kTree = R"({
  "format": "rubble-structure", "version": 1, "kind": "tree", "label": "Tree", "smash": 3,
  "debris": {"low": 2, "medium": 3, "high": 4},
  "trunk": {"height": 2, "width": 0.4}, "crown": {"width": 3, "height": 3, "colours": "#3f8a3a"}
})";

// The layout fixes the count of 8 structures. The block is 40 wide, and four lots of 8 with three
// gaps of 2 take 38, so a fifth house has no room. The tree row is 20 long at a spacing of 10,
// which gives trees at 0, 10 and 20. The single lot adds the tower. Changing a rectangle or a
// spacing here changes the numbers the tests expect.
constexpr const char* kTown = R"({
  "format": "rubble-town", "version": 1, "label": "Test Town", "seed": 5, "night": true, "roads": "Roads",
  "area": {"min": [-40, -10], "max": [40, 40]},
  "blocks": [{"rect": {"min": [-30, 10], "max": [10, 18]}, "lotWidth": 8, "gap": 2, "types": "house"}],
  "lots": [{"at": [25, 25], "types": "tower"}],
  "treeRows": [{"from": [-20, 0], "to": [0, 0], "spacing": 10, "types": "oak"}],
  "lamps": [{"from": [-20, 5], "to": [20, 5], "spacing": 20}],
  "cars": [{"from": [-10, 3], "to": [10, 3], "spacing": 10, "materials": ["paint"]}]
})";

// A content folder holding the recipes, with its generated folder beside it.
class TownContent {
public:
  // The town names the material paint and the template Roads, so a file stands for each of them,
  // though it holds just an empty object. Tests overwrite single recipes later to provoke a change
  // or a failure.
  TownContent() {
    folder.Write("content/structures/house.json", kHouse);
    folder.Write("content/structures/tower.json", kTower);
    folder.Write("content/structures/oak.json", kTree);
    folder.Write("content/towns/test.json", kTown);
    folder.Write("content/materials/paint.json", "{}");
    folder.Write("content/templates/Roads.json", "{}");
  }

  // Runs the tool on the town into `out` (default: the generated folder); the exit status.
  int Run(const std::string& out = "generated", const std::string& threads = "2") {
    // Both streams are emptied first, so the texts describe the latest run alone. Otherwise a
    // check at the start of the report would still see the first run's line.
    report.str("");
    errors.str("");
    return towngen::RunTowngen({"--content", (folder.Path() / "content").string(), "--out",
                                (folder.Path() / out).string(), "--threads", threads,
                                (folder.Path() / "content/towns/test.json").string()},
                               report, errors);
  }

  // Every file below `out` with its bytes.
  std::map<std::string, std::string> Files(const std::string& out = "generated") const {
    // Keys are paths relative to `out` with forward slashes, so the maps of two different output
    // folders can be compared directly, and equality covers the set of files as well as their
    // bytes. The folder must exist, since the iterator throws when it doesn't.
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.Path() / out))
      if (entry.is_regular_file())
        files[fs::relative(entry.path(), folder.Path() / out).generic_string()] = ReadText(entry.path());
    return files;
  }

  // Reads from the default generated folder whatever folder the last run wrote to, and throws when
  // the text isn't valid JSON.
  json Document(const std::string& relative) const {
    return json::parse(ReadText(folder.Path() / "generated" / relative));
  }

  // Public so that a test can replace a recipe between runs or set the times of the generated
  // files.
  TempFolder folder;
  std::ostringstream report, errors;
};

// The structures of a town template, by name.
std::map<std::string, json> Structures(const json& town) {
  // Children without a name, such as the reference to the Roads template, are passed over before
  // their name is read. A repeated structure name would overwrite the earlier entry, so the check
  // for 8 entries also shows that the names are distinct.
  std::map<std::string, json> structures;
  for (const json& group : town["root"]["children"])
    if (group.contains("name") && (group["name"] == "Buildings" || group["name"] == "Trees"))
      for (const json& structure : group["children"]) structures[structure["name"]] = structure;
  return structures;
}

// Returns the first component of the type, or null. The pointer leads into `object`, so the
// document must outlive it, and `object` must have a components array, because a const lookup
// doesn't create a missing key.
const json* ComponentIn(const json& object, const std::string& type) {
  for (const json& component : object["components"])
    if (component["type"] == type) return &component;
  return nullptr;
}

// A missing children list counts as having no such child, but each child looked at must have a
// name. That holds inside a structure and not at the town's root, where a template reference has
// none.
const json* ChildNamed(const json& object, const std::string& name) {
  if (!object.contains("children")) return nullptr;
  for (const json& child : object["children"])
    if (child["name"] == name) return &child;
  return nullptr;
}

// Follows the links between objects by id: a field holding {"ref": id} must carry the id of the
// very object found by name, so a link to the wrong sibling fails even if the shape of the
// document is right.
TEST(TowngenTest, ATownBecomesItsTemplatesAndPacksWiredForTheBreak) {
  TownContent content;
  ASSERT_EQ(content.Run(), 0) << content.errors.str();
  EXPECT_THAT(content.report.str(), StartsWith("rubble_towngen: towns/test: 8 structures, "));

  const json town = content.Document("templates/towns/test.json");
  EXPECT_EQ(town["root"]["name"], "Test Town");
  EXPECT_NE(ComponentIn(town["root"], "DebrisPreload"), nullptr) << "the town readies its pieces when in play";
  EXPECT_EQ(town["root"]["children"][0], json({{"template", "Roads"}}));
  const std::map<std::string, json> structures = Structures(town);
  ASSERT_EQ(structures.size(), 8u);  // four houses, the tower, three trees
  for (const char* name : {"House 1", "House 4", "Tower 1", "Tree 1", "Tree 3"}) EXPECT_TRUE(structures.contains(name)) << name;

  // A house: its model, its trigger, its break and its inactive pieces of every level.
  const json& house = structures.at("House 1");
  EXPECT_EQ(house["tag"], "Hit");
  // Index 0 in the pack is the intact model; the broken pieces are numbered from 1.
  EXPECT_EQ((*ComponentIn(house, "MeshRenderer"))["fields"]["mesh"], "towns/test/house-1#0");
  EXPECT_TRUE((*ComponentIn(house, "BoxCollider"))["fields"]["isTrigger"].get<bool>());
  EXPECT_EQ((*ComponentIn(house, "BoxCollider"))["fields"]["ignoresLayers"], json::array({towngen::kDebrisLayer}))
      << "its own pieces tumble inside it for nothing";
  const json& brk = (*ComponentIn(house, "OnTriggerEnablePieces"))["fields"];
  EXPECT_EQ(brk["gameManager"], json({{"scene", "Game Manager"}}));
  EXPECT_TRUE(brk["building2"].get<bool>());
  EXPECT_EQ(brk["explosion"], json({{"template", "Attack1Explosion"}}));
  EXPECT_EQ(brk["buildingExplosion"], json({{"template", "BuildingExplosion"}}));
  const json* pieces = ChildNamed(house, "Pieces");
  ASSERT_NE(pieces, nullptr);
  // The break points at the Pieces child by id, and that child starts inactive, so the pieces are
  // out of play until something activates it.
  EXPECT_EQ(brk["pieces"], json({{"ref", (*pieces)["id"]}}));
  EXPECT_FALSE((*pieces)["active"].get<bool>());
  const json& debris = (*ComponentIn(*pieces, "DebrisDetail"))["fields"];
  // Named, not referenced: loading the town reads no pieces.
  EXPECT_EQ(debris["low"], "towns/test/house-1-low");
  EXPECT_EQ(debris["medium"], "towns/test/house-1-medium");
  EXPECT_EQ(debris["high"], "towns/test/house-1-high");
  // The component sits on Pieces but refers to the collider object Solid, its sibling under the
  // house.
  EXPECT_EQ((*ComponentIn(*pieces, "OnEnableDisableBoxCollider"))["fields"]["col"],
            json({{"ref", (*ChildNamed(house, "Solid"))["id"]}}));
  EXPECT_EQ(ChildNamed(house, "Upper"), nullptr);

  // Each level's pieces: as many as the recipe asks, each a body of its volume times the
  // density, drawn and colliding with the pack's meshes.
  const PiecePack pack = PiecePack::Load(content.folder.Path() / "generated/meshes/towns/test/house-1.rpk", "house-1.rpk");
  std::size_t packed = 1;  // the intact model
  // `packed` isn't reset between levels, so the pack must hold its pieces in this order. With
  // exact counts, low uses #1 to #3, medium #4 to #9 and high #10 to #18, which makes 19 entries
  // with the intact model.
  for (const auto& [level, count] : {std::pair{"low", 3u}, std::pair{"medium", 6u}, std::pair{"high", 9u}}) {
    const json level_pieces = content.Document(std::string("templates/towns/test/house-1-") + level + ".json");
    const json& children = level_pieces["root"]["children"];
    // The generator may miss the requested number by one either way, so the indices below come
    // from counting the pieces and not from the recipe.
    EXPECT_NEAR(static_cast<double>(children.size()), count, 1) << level;
    for (const json& piece : children) {
      const std::string mesh = (*ComponentIn(piece, "MeshRenderer"))["fields"]["mesh"];
      EXPECT_EQ(mesh, "towns/test/house-1#" + std::to_string(packed));
      EXPECT_EQ((*ComponentIn(piece, "MeshCollider"))["fields"]["mesh"], mesh + "/hull");
      // The same layer that the house's trigger ignores; if the two differed, the pieces would set
      // off their own building's collider.
      EXPECT_EQ((*ComponentIn(piece, "MeshCollider"))["fields"]["layer"], towngen::kDebrisLayer);
      EXPECT_GT((*ComponentIn(piece, "RigidBody"))["fields"]["mass"].get<double>(), 0);
      EXPECT_NE(ComponentIn(piece, "SettledDebris"), nullptr);
      EXPECT_NE(ComponentIn(piece, "OnTriggerGravityUp"), nullptr) << "lifted and pulled by the gravity fields";
      // An assertion and not an expectation, because the next lines index the pack with this
      // number.
      ASSERT_LT(packed, pack.pieces.size());
      // Four is the least a solid can have, that of a tetrahedron.
      EXPECT_GE(pack.pieces[packed].hull.size(), 4u);
      EXPECT_LE(pack.pieces[packed].hull.size(), 12u);
      ++packed;
    }
  }
  // Equality also rules out pieces in the pack that no level's template uses.
  EXPECT_EQ(pack.pieces.size(), packed);
  EXPECT_GT(pack.pieces[0].mesh.TriangleCount(), 20u) << "the intact house";

  // The tower's top is a structure of its own, brought down by the base's pieces.
  const json& tower = structures.at("Tower 1");
  const json* upper = ChildNamed(tower, "Upper");
  const json* upperPieces = ChildNamed(tower, "Upper Pieces");
  ASSERT_NE(upper, nullptr);
  ASSERT_NE(upperPieces, nullptr);
  const json* model = ChildNamed(*upper, "Model");
  ASSERT_NE(model, nullptr);
  // The component on the base's pieces holds all three links to the top: its broken pieces, its
  // visible model and the structure itself.
  const json& swap = (*ComponentIn(*ChildNamed(tower, "Pieces"), "OnEnableDisableUpperBuilding"))["fields"];
  EXPECT_EQ(swap["shattered1"], json({{"ref", (*upperPieces)["id"]}}));
  EXPECT_EQ(swap["buildings"], json({{"ref", (*model)["id"]}}));
  EXPECT_EQ(swap["buildings2"], json({{"ref", (*upper)["id"]}}));
  const json& upperBreak = (*ComponentIn(*upper, "OnTriggerEnablePieces"))["fields"];
  // The top's mesh is on a Model child, unlike the house, whose renderer is on the structure
  // itself. The break therefore has to be told which object to treat as its renderer.
  EXPECT_TRUE(upperBreak["hasNotRenderer"].get<bool>());
  EXPECT_EQ(upperBreak["renderer"], json({{"ref", (*model)["id"]}}));
  EXPECT_TRUE(upperBreak["building4"].get<bool>());

  // Trees burn.
  EXPECT_NE(ComponentIn(structures.at("Tree 1"), "OnTriggerBurnTrees"), nullptr);
  EXPECT_EQ(structures.at("Tree 1")["tag"], "break2");
}

TEST(TowngenTest, ARunRewritesOnlyWhatChangedAndRemovesWhatItNoLongerMakes) {
  TownContent content;
  ASSERT_EQ(content.Run(), 0) << content.errors.str();
  const std::map<std::string, std::string> first = content.Files();
  // Every file dated in the past: a file written again shows a new time.
  const auto past = fs::file_time_type::clock::now() - std::chrono::hours(1);
  for (const auto& [path, bytes] : first) fs::last_write_time(content.folder.Path() / "generated" / path, past);

  ASSERT_EQ(content.Run(), 0);
  // The unchanged count must equal the number of files on disk, so no generated file escapes the
  // tool's count.
  EXPECT_THAT(content.report.str(), HasSubstr("; 0 files written, " + std::to_string(first.size()) + " unchanged, 0 removed"));
  for (const auto& [path, bytes] : first)
    EXPECT_EQ(fs::last_write_time(content.folder.Path() / "generated" / path), past) << path;

  // Without the tower's lot: its pack and templates go, the houses' files stay as they were.
  json town = json::parse(kTown);
  // Only the lot goes; the seed and the other entries stay. The houses and trees must come out the
  // same without it, so their results may not depend on the tower having been generated.
  town.erase("lots");
  content.folder.Write("content/towns/test.json", town.dump());
  ASSERT_EQ(content.Run(), 0);
  // The one file written is the town's own template, which no longer lists the tower.
  EXPECT_THAT(content.report.str(), HasSubstr("; 1 files written, "));
  // The six templates are low, medium and high for the base and again for the upper part.
  EXPECT_THAT(content.report.str(), HasSubstr(" unchanged, 7 removed"));  // a pack, six templates
  const std::map<std::string, std::string> after = content.Files();
  EXPECT_FALSE(after.contains("meshes/towns/test/tower-1.rpk"));
  EXPECT_FALSE(after.contains("templates/towns/test/tower-1-upper-low.json"));
  EXPECT_EQ(after.at("meshes/towns/test/house-1.rpk"), first.at("meshes/towns/test/house-1.rpk"));
  // Equal bytes alone would also hold for a file written again with the same content; the old time
  // shows it was left alone.
  EXPECT_EQ(fs::last_write_time(content.folder.Path() / "generated/meshes/towns/test/house-1.rpk"), past);
}

TEST(TowngenTest, TheSameRecipesGiveTheSameFilesOnAnyNumberOfThreads) {
  TownContent content;
  // Each run gets an empty folder of its own. In a shared one the second run could find the first
  // run's files and leave them as they are, which would prove nothing.
  ASSERT_EQ(content.Run("one", "1"), 0) << content.errors.str();
  ASSERT_EQ(content.Run("four", "4"), 0) << content.errors.str();
  const auto one = content.Files("one"), four = content.Files("four");
  EXPECT_EQ(one.size(), four.size());
  // Compared as a plain condition, a mismatch prints the expression and not the bytes of every
  // file.
  EXPECT_TRUE(one == four);
}

TEST(TowngenTest, ABadRecipeFailsTheRunWithOneLineNamingItAndChangesNoFile) {
  TownContent content;
  ASSERT_EQ(content.Run(), 0);
  const std::map<std::string, std::string> before = content.Files();

  json house = json::parse(kHouse);
  house["roof"]["shape"] = "dome";
  content.folder.Write("content/structures/house.json", house.dump());
  EXPECT_EQ(content.Run(), 1);
  // The whole text is compared, so a second line of errors would fail the test too.
  EXPECT_EQ(content.errors.str(),
            "rubble_towngen: structures/house.json: roof.shape: unknown roof shape \"dome\" (expected one of: flat, "
            "gable, hip, pyramid)\n");
  EXPECT_TRUE(content.Files() == before);

  // The house must be valid again first, or its error could be reported in place of the town's.
  content.folder.Write("content/structures/house.json", kHouse);
  json town = json::parse(kTown);
  town["lots"][0]["types"] = "castle";
  content.folder.Write("content/towns/test.json", town.dump());
  EXPECT_EQ(content.Run(), 1);
  EXPECT_THAT(content.errors.str(), StartsWith("rubble_towngen: towns/test.json: lots[0].types: unknown structure type \"castle\""));
  EXPECT_TRUE(content.Files() == before);

  // Called directly, since Run builds a complete command line. An option without its value is a
  // usage error with status 2, distinct from the 1 of a bad recipe.
  std::ostringstream report, errors;
  EXPECT_EQ(towngen::RunTowngen({"--content"}, report, errors), 2);
  EXPECT_THAT(errors.str(), StartsWith("usage: rubble_towngen"));
}

}  // namespace
}  // namespace rubble::test
