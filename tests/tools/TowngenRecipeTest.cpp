// The town generator's recipes: structure and town recipes read and checked, a bad one refused
// with its file and key, and the game's own recipes laid out as towns that fit the view.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "towngen/RecipeError.h"
#include "towngen/StructureModel.h"
#include "towngen/StructureRecipe.h"
#include "towngen/TownLayout.h"
#include "towngen/TownRecipe.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using namespace rubble::towngen;
using nlohmann::json;
using ::testing::HasSubstr;

// A single number stands for a pair with equal ends, so "depth": 6 means 6 to 6. A chimney chance
// of 1 makes that part certain, which lets a test expect exactly one.
const json kHouse = json::parse(R"({
  "format": "rubble-structure", "version": 1, "kind": "building", "smash": 1,
  "debris": {"low": 4, "medium": 8, "high": 16},
  "footprint": {"width": [6, 8], "depth": 6}, "storeys": [1, 3], "storeyHeight": 3,
  "walls": ["#b0614a", "#e3d6b8"],
  "roof": {"shape": "gable", "colours": "#b5483d", "height": [2, 3]},
  "windows": {"front": [2, 3], "side": 1, "size": [1, 1.2], "litChance": 0.5},
  "door": {"width": 1.1}, "chimney": {"chance": 1}
})");

const json kTree = json::parse(R"({
  "format": "rubble-structure", "version": 1, "kind": "tree", "smash": 3,
  "trunk": {"height": [2, 3], "width": 0.4},
  "crown": {"width": 3, "height": 3, "colours": ["#3f8a3a"], "layers": [1, 2]}
})");

// The block starts at y = 22, 2 m clear of the street that ends at 20, so a small patch can push
// it onto the street. The tree row at y = 4 stays off the street, and the cars at y = 10 stand on
// it.
const json kTown = json::parse(R"({
  "format": "rubble-town", "version": 1, "seed": 7, "roads": "Roads",
  "area": {"min": [-50, -20], "max": [50, 60]},
  "streets": [{"min": [-100, 6], "max": [100, 20]}],
  "blocks": [{"rect": {"min": [-40, 22], "max": [40, 34]}, "lotWidth": [8, 10], "gap": 2, "types": {"house": 1}}],
  "lots": [{"at": [0, 45], "types": "house", "facing": "west"}],
  "treeRows": [{"from": [-30, 4], "to": [30, 4], "spacing": 10, "types": "oak"}],
  "cars": [{"from": [-30, 10], "to": [30, 10], "spacing": 8, "materials": ["paint"]}]
})");

// Parsed on the first call, inside a test, so a refusal fails that test and not the start of the
// program. The map has to be static: TestContext hands out its address, and tests keep references
// to its entries.
const std::map<std::string, StructureRecipe>& TestStructures() {
  static const std::map<std::string, StructureRecipe> structures = {
      {"house", ParseStructure(kHouse, "house", "structures/house.json")},
      {"oak", ParseStructure(kTree, "oak", "structures/oak.json")}};
  return structures;
}

// The town may name these structures, materials and templates; "chrome" and "Railway" are refused
// against these lists.
TownContext TestContext() { return {&TestStructures(), {"paint", "foliage"}, {"Roads"}}; }

// The message a recipe is refused with ("" when it is read).
std::string Refusal(bool town, const json& document) {
  try {
    if (town)
      ParseTown(document, "test", "towns/test.json", TestContext());
    else
      ParseStructure(document, "test", "structures/test.json");
  } catch (const RecipeError& error) {
    return error.what();
  }
  // An accepted recipe gives "", which contains none of the expected messages, so a check with
  // HasSubstr fails for it.
  return "";
}

TEST(TowngenRecipeTest, ReadsTheExampleRecipes) {
  EXPECT_EQ(Refusal(false, kHouse), "");
  EXPECT_EQ(Refusal(false, kTree), "");
  EXPECT_EQ(Refusal(true, kTown), "");
  const StructureRecipe& house = TestStructures().at("house");
  // The recipe sets neither a label nor a tag, so these are the defaults: the name passed to
  // ParseStructure, and the tag "Hit" for this building.
  EXPECT_EQ(house.label, "house");
  EXPECT_EQ(house.tag, "Hit");
  EXPECT_EQ(house.roof.shape, RoofShape::Gable);
  EXPECT_FLOAT_EQ(house.depth.low, 6);
  EXPECT_FLOAT_EQ(house.depth.high, 6);
  EXPECT_EQ(TestStructures().at("oak").tag, "break2") << "trees default to break2";
}

TEST(TowngenRecipeTest, RefusesABadRecipeNamingItsFileAndKey) {
  struct Case {
    bool town;
    const char* patch;  // merged into the example recipe (null removes a key)
    const char* message;
  };
  // The lot at (48, 45) shows how the bounds in a message come about: it faces west, so the
  // house's depth of 6 runs along x, from 48 - 3 to 48 + 3, and its greatest width of 8 along y,
  // from 45 - 4 to 45 + 4.
  const Case cases[] = {
      // Structures: unknown keys, wrong types, values out of range, keys of another kind.
      {false, R"({"colour": "#ffffff"})", "structures/test.json: colour: unknown key"},
      {false, R"({"roof": {"slope": 2}})", "structures/test.json: roof.slope: unknown key"},
      {false, R"({"storeys": "two"})", "structures/test.json: storeys: must be a whole number or a [low, high] pair"},
      {false, R"({"storeys": [3, 1]})", "structures/test.json: storeys: the high end 1 is below the low end 3"},
      {false, R"({"smash": 5})", "structures/test.json: smash: 5 is out of range (1 to 4)"},
      {false, R"({"smash": null})", "structures/test.json: smash: missing"},
      {false, R"({"kind": "castle"})", "structures/test.json: kind: unknown kind \"castle\""},
      {false, R"({"roof": {"shape": "dome"}})", "structures/test.json: roof.shape: unknown roof shape \"dome\""},
      {false, R"({"walls": ["#b0614a", "#12345g"]})", "structures/test.json: walls[1]: must be a colour \"#rrggbb\""},
      {false, R"({"windows": {"litChance": 1.5}})", "structures/test.json: windows.litChance: 1.5 is out of range (0 to 1)"},
      {false, R"({"windows": {"size": [1]}})", "structures/test.json: windows.size: must be a pair [width, height]"},
      {false, R"({"footprint": {"width": 0.5}})", "structures/test.json: footprint.width: 0.5 is out of range (1 to 60)"},
      {false, R"({"debris": {"medium": 2}})", "structures/test.json: debris.medium: 2 is out of range (4 to 128)"},
      {false, R"({"tag": "House"})", "structures/test.json: tag: unknown structure tag \"House\""},
      {false, R"({"trunk": {"height": 2}})", "structures/test.json: trunk: is not a key of a building recipe"},
      {false, R"({"tower": {"width": 3, "height": 4, "roof": {"shape": "gable", "colours": "#000000"}}})",
       "structures/test.json: tower.roof.shape: a tower's roof is flat or a pyramid"},
      {false, R"({"version": 2})", "structures/test.json: version: 2 is not readable by this build"},
      // Towns: what they name must exist, and everything must stand in the town, off the streets.
      {true, R"({"blocks": [{"types": {"castle": 1}}]})",
       "towns/test.json: blocks[0].types.castle: unknown structure type \"castle\" (known: house, oak)"},
      {true, R"({"lots": [{"at": [48, 45]}]})", "towns/test.json: lots[0].at: the lot (45 to 51, 41 to 49) is outside the town (-50 to 50, -20 to 60)"},
      {true, R"({"lots": [{"at": [0, 90]}]})", "towns/test.json: lots[0].at: the lot"},
      {true, R"({"blocks": [{"rect": {"min": [-40, 18], "max": [40, 34]}}]})",
       "towns/test.json: blocks[0].rect: the block (-40 to 40, 18 to 34) lies on the street streets[0]"},
      {true, R"({"treeRows": [{"types": "house"}]})", "towns/test.json: treeRows[0].types: \"house\" is not a tree"},
      {true, R"({"treeRows": [{"to": [80, 4]}]})", "towns/test.json: treeRows[0].to: (80, 4) is outside the town"},
      {true, R"({"cars": [{"materials": ["chrome"]}]})", "towns/test.json: cars[0].materials[0]: unknown material \"chrome\""},
      {true, R"({"roads": "Railway"})", "towns/test.json: roads: unknown template \"Railway\""},
      {true, R"({"seed": -1})", "towns/test.json: seed: must be a whole number from 0 up"},
      {true, R"({"blocks": [{"edges": ["up"]}]})", "towns/test.json: blocks[0].edges[0]: unknown edge \"up\""},
      {true, R"({"parks": [{"rect": {"min": [20, 40], "max": [30, 50]}, "pond": [12, 4]}]})",
       "towns/test.json: parks[0].pond: the pond is bigger than the park"},
      {true, R"({"street": []})", "towns/test.json: street: unknown key"},
  };
  for (const Case& c : cases) {
    json document = c.town ? kTown : kHouse;
    // merge_patch replaces a list as a whole, so {"lots": [{"at": [48, 45]}]} alone would lose the
    // lot's types and facing. The loop therefore merges the entry into the document first and then
    // copies the merged list back into the patch, which makes the final merge leave it as it is.
    // Further entries in such a patch would be dropped. Lists the example lacks, such as "parks",
    // and lists of plain values, such as "walls", go in whole.
    json patch = json::parse(c.patch);
    // A patch of a list's first entry is merged into that entry, not put in place of the list.
    for (auto item = patch.begin(); item != patch.end(); ++item)
      if (item->is_array() && !item->empty() && item->front().is_object() && document.contains(item.key()) &&
          document[item.key()].is_array())
        document[item.key()][0].merge_patch(item->front()), *item = document[item.key()];
    document.merge_patch(patch);
    EXPECT_THAT(Refusal(c.town, document), HasSubstr(c.message)) << c.patch;
  }
}

TEST(TowngenRecipeTest, BadJsonIsRefusedWithItsLineAndColumn) {
  const fs::path path = fs::temp_directory_path() / "towngen-bad.json";
  {
    // On the third line "version" fills columns 3 to 11, so the 1 that stands where a colon
    // belongs is at column 13.
    std::ofstream(path) << "{\n  \"format\": \"rubble-structure\",\n  \"version\" 1\n}\n";
  }
  try {
    LoadStructure(path, "structures/bad.json");
    ADD_FAILURE() << "read";
  } catch (const RecipeError& error) {
    EXPECT_THAT(error.what(), HasSubstr("structures/bad.json: bad JSON at line 3, column 13"));
  }
  fs::remove(path);
}

TEST(TowngenRecipeTest, ABuildingIsDrawnWithinItsRecipeAndItsRoom) {
  const StructureRecipe& house = TestStructures().at("house");
  for (std::uint64_t seed = 1; seed <= 20; ++seed) {
    Dice dice(seed);
    // The recipe asks for a width of 6 to 8 and a depth of 6, but the room is 7 by 5.5. The width
    // is therefore capped at 7, and the depth comes out as 5.5 for each seed, below the recipe's
    // own value.
    const StructureModel model = BuildStructure(house, {7, 5.5f}, false, dice);
    EXPECT_GE(model.footprint.x, 6);
    EXPECT_LE(model.footprint.x, 7) << "no wider than its lot";
    EXPECT_FLOAT_EQ(model.footprint.y, 5.5f) << "no deeper than its lot";
    EXPECT_FALSE(model.upper) << "a house has no top of its own";
    EXPECT_NEAR(model.lower.solidMin.y, 0, 1e-4) << "it stands on the ground";
    // The least is one storey of 3 and a roof of 2; the most is three storeys, 9, with a roof of 3
    // and half a metre to spare, 12.5.
    EXPECT_GE(model.lower.solidMax.y, 5) << "a storey and a roof";
    EXPECT_LE(model.lower.solidMax.y, 3 * 3 + 3 + 0.5f);
    int windows = 0, chimneys = 0;
    for (const ConvexPart& part : model.lower.parts) {
      windows += part.name == "Window";
      chimneys += part.name == "Chimney";
      EXPECT_EQ(part.look.glow, 0) << "nothing is lit by day";
    }
    EXPECT_GE(windows, 3);
    EXPECT_EQ(chimneys, 1);
    EXPECT_GT(model.lower.Mesh().TriangleCount(), 12u);
  }
}

TEST(TowngenRecipeTest, TallBuildingsHaveATopOfTheirOwnAndNightWindowsAreLit) {
  json tall = kHouse;
  // The patch changes the keys it names, and the window counts and sizes stay. Eight storeys pass
  // the minimum of 6, so the building is split, at 0.5 * 8 = 4 storeys of 3 m, which is 12 m.
  tall.merge_patch(json::parse(R"({"storeys": 8, "upper": {"minStoreys": 6, "from": 0.5},
                                   "windows": {"litChance": 0.5}, "roof": {"shape": "flat"}})"));
  const StructureRecipe recipe = ParseStructure(tall, "tall", "structures/tall.json");
  Dice dice(3);
  const StructureModel model = BuildStructure(recipe, {8, 6}, true, dice);
  ASSERT_TRUE(model.upper);
  EXPECT_NEAR(model.lower.solidMax.y, 12, 1e-4) << "four storeys below the split";
  EXPECT_NEAR(model.upper->solidMin.y, 12, 1e-4);
  int lit = 0, dark = 0;
  // The conditional picks one of the two counters, and ++ applies to the one picked. With a chance
  // of 0.5 both counts must pass 10; the fixed seed keeps the result repeatable.
  for (const Section* section : {&model.lower, &*model.upper})
    for (const ConvexPart& part : section->parts)
      if (part.name == "Window") (part.look.glow > 0 ? lit : dark)++;
  EXPECT_GT(lit, 10);
  EXPECT_GT(dark, 10);
}

TEST(TowngenRecipeTest, TheSameTownRecipeLaysOutTheSameTownAndItsLotsFaceTheirStreet) {
  const TownRecipe town = ParseTown(kTown, "test", "towns/test.json", TestContext());
  // Both layouts come from one parsed recipe, so a difference would come from LayOutTown itself.
  // Positions are compared exactly, with no tolerance.
  const TownLayout first = LayOutTown(town, TestStructures());
  const TownLayout again = LayOutTown(town, TestStructures());
  ASSERT_EQ(first.structures.size(), again.structures.size());
  for (std::size_t i = 0; i < first.structures.size(); ++i) {
    EXPECT_EQ(first.structures[i].name, again.structures[i].name);
    EXPECT_EQ(first.structures[i].front, again.structures[i].front);
    EXPECT_EQ(first.structures[i].seed, again.structures[i].seed);
  }
  int houses = 0, trees = 0;
  for (const Placement& placement : first.structures) {
    if (placement.recipe->kind == StructureKind::Tree) {
      ++trees;
      continue;
    }
    ++houses;
    // Set for the lots of a block. The lone lot faces west and must not be held to these limits.
    if (placement.alignFront) {
      EXPECT_EQ(placement.facing, Facing::South) << "a block's lots face its south edge";
      EXPECT_GE(placement.front.y, 22) << placement.name;
      EXPECT_LE(placement.room.x, 10);
    }
  }
  EXPECT_EQ(trees, 7) << "a tree every 10 m from -30 to 30";
  // The fewest lots come from the widest: each takes 10 + 2 m, the last needs no gap, and (80 + 2)
  // / 12 gives 6 whole lots. The lone lot makes 7.
  EXPECT_GE(houses, 7) << "lots of 8 to 10 m with 2 m gaps along 80 m, and the lone lot";
  EXPECT_EQ(first.structures.front().name, "house 1");
  // 60 / 8 = 7.5, so there are 7 whole steps and 8 cars.
  EXPECT_EQ(first.props.size(), 8u) << "a car every 8 m from -30 to 30";
}

// The game's own recipes, read as the build reads them.
std::map<std::string, StructureRecipe> GameStructures() {
  std::map<std::string, StructureRecipe> structures;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(RUBBLE_CONTENT_DIR) / "structures")) {
    StructureRecipe recipe = LoadStructure(entry.path(), "structures/" + entry.path().filename().string());
    // Keyed by the recipe's own name. emplace keeps the entry it has, so a second file with the
    // same name would be passed over without a message.
    structures.emplace(recipe.name, std::move(recipe));
  }
  return structures;
}

TEST(TowngenRecipeTest, TheGamesTownsStandInTheViewWithNoTwoStructuresInEachOther) {
  const std::map<std::string, StructureRecipe> structures = GameStructures();
  TownContext context{&structures, {}, {}};
  for (const char* name : {"day", "night"}) {
    SCOPED_TRACE(name);
    const TownRecipe town = LoadTown(fs::path(RUBBLE_CONTENT_DIR) / "towns" / (std::string(name) + ".json"),
                                     std::string("towns/") + name + ".json", context);
    const TownLayout layout = LayOutTown(town, structures);
    EXPECT_GE(layout.structures.size(), 30u);
    std::vector<Rect> footprints;
    for (const Placement& placement : layout.structures) {
      // The model is drawn from the seed the layout stored for this placement, so it does not
      // depend on the structures before it. It has to be built first: the centre depends on the
      // footprint that the dice give.
      Dice dice(placement.seed);
      const StructureModel model = BuildStructure(*placement.recipe, placement.room, town.night, dice);
      const glm::vec2 centre = PlacedCentre(placement, model.footprint);
      const Rect footprint = Footprint(centre, model.footprint.x, model.footprint.y, placement.facing);
      EXPECT_TRUE(town.area.Contains(footprint)) << placement.name;
      // Trees line the streets and may brush a roof's edge; buildings stand apart, off the streets.
      if (placement.recipe->kind == StructureKind::Tree) continue;
      // footprints holds just the buildings already visited, and each is added after its own
      // check. So every pair of buildings is compared once, and none with itself.
      for (const Rect& street : town.streets) EXPECT_FALSE(street.Overlaps(footprint)) << placement.name;
      for (const Rect& other : footprints) EXPECT_FALSE(other.Overlaps(footprint)) << placement.name;
      footprints.push_back(footprint);
    }
  }
}

// Where the dice put a jittered tree of a row, a tree of a park and the second ball of a crown,
// the same whichever compiler built the tool: each coordinate is drawn in a fixed order.
TEST(TowngenRecipeTest, TheDiceGiveTheSameTownWhateverCompilerBuiltIt) {
  // The row starts and ends at the same point, so it holds a single tree, which the jitter moves
  // from (0, -30) by about 0.91 in x and 1.57 in y. The park asks for one tree of its own.
  const json town = json::parse(R"({
    "format": "rubble-town", "version": 1, "seed": 7, "roads": "Roads",
    "area": {"min": [-50, -50], "max": [50, 50]},
    "treeRows": [{"from": [0, -30], "to": [0, -30], "spacing": 10, "jitter": 2, "types": "oak"}],
    "parks": [{"rect": {"min": [-20, 0], "max": [20, 40]}, "trees": 1, "treeTypes": "oak"}]
  })");
  const TownLayout layout = LayOutTown(ParseTown(town, "test", "towns/test.json", TestContext()), TestStructures());
  struct Expected {
    const char* what;
    glm::vec2 at;
  };
  // As the towns of the game were first made; a compiler's own order of a call's arguments
  // moved them.
  const Expected kTrees[] = {{"the park's tree", {-17.315836f, 36.273579f}}, {"the row's tree", {0.905518f, -28.431108f}}};
  // The park's tree comes before the row's, so the table must keep that order. It is an ASSERT
  // because the loop indexes both lists.
  ASSERT_EQ(layout.structures.size(), std::size(kTrees));
  for (std::size_t i = 0; i < std::size(kTrees); ++i) {
    SCOPED_TRACE(kTrees[i].what);
    EXPECT_NEAR(layout.structures[i].front.x, kTrees[i].at.x, 1e-4);
    EXPECT_NEAR(layout.structures[i].front.y, kTrees[i].at.y, 1e-4);
  }

  json twoBalls = kTree;
  // Fixes the count, which the example leaves at 1 or 2, so that there is a second ball to
  // measure.
  twoBalls["crown"]["layers"] = 2;
  Dice dice(3);
  const StructureModel tree = BuildStructure(ParseStructure(twoBalls, "oak", "structures/oak.json"), {10, 10}, false, dice);
  glm::vec3 crownMin(1e9f), crownMax(-1e9f);
  int balls = 0;
  for (const ConvexPart& part : tree.lower.parts) {
    // The count goes up for crown parts alone, since || stops at another name. The second ball's
    // points get through; later balls would still be counted, so the check after the loop proves
    // there are exactly 2.
    if (part.name != "Crown" || ++balls != 2) continue;
    for (const glm::vec3& point : part.points) {
      crownMin = glm::min(crownMin, point);
      crownMax = glm::max(crownMax, point);
    }
  }
  ASSERT_EQ(balls, 2);
  const glm::vec3 centre = (crownMin + crownMax) / 2.0f;
  EXPECT_NEAR(centre.x, -0.306246f, 1e-4) << "the second ball's step aside";
  EXPECT_NEAR(centre.z, -0.461304f, 1e-4) << "the second ball's step aside";
}

}  // namespace
}  // namespace rubble::test
