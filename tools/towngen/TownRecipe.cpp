/*
 * Reads a town's JSON into a TownRecipe and refuses what could not be placed. ParseTown reads the
 * area and the streets before the blocks, lots, parks and rows, because the checks on those need
 * them. Every weighted list is checked against the structure recipes, so the layout can look names
 * up without testing for them. The Check functions report through the reader's Fail with the key
 * at fault, and the code after a Fail counts on it not returning. FacingDirection, FacingYaw and
 * Footprint all describe the same four directions, so they must change together.
 */
#include "towngen/TownRecipe.h"

#include <algorithm>
#include <array>
#include <cmath>

#include <nlohmann/json.hpp>

#include "towngen/RecipeReader.h"

namespace rubble::towngen {
namespace {

using nlohmann::json;

// Bounds a coordinate either way as it is read; for lots and rows the tighter test against the
// town's area follows.
constexpr double kFar = 10000;

std::string RectText(const Rect& rect) {
  return "(" + NumberText(rect.min.x) + " to " + NumberText(rect.max.x) + ", " + NumberText(rect.min.y) + " to " +
         NumberText(rect.max.y) + ")";
}

// The choice comes back as an index and is cast, so the names must stand in the order of Facing's
// values.
Facing ReadFacing(const RecipeReader& reader, std::string_view key, Facing fallback) {
  return static_cast<Facing>(
      reader.Choice(key, static_cast<std::size_t>(fallback), {"north", "south", "east", "west"}, "direction"));
}

// Checks the names of a weighted list against the structure recipes: each must exist and be of
// the kinds `allowed`.
void CheckTypes(const RecipeReader& reader, std::string_view key, const WeightedNames& names,
                const TownContext& context, std::initializer_list<StructureKind> allowed, std::string_view what) {
  for (const auto& [name, weight] : names) {
    // A single type may be given as a plain string, which has no key of its own to name in a
    // message. Find's result is dereferenced, so the key must be there: call this after Weighted
    // has read it.
    const std::string path = reader.Find(key)->is_string() ? reader.KeyPath(key) : reader.KeyPath(key) + "." + name;
    const auto found = context.structures->find(name);
    if (found == context.structures->end()) {
      std::string known;
      for (const auto& [each, recipe] : *context.structures) known += (known.empty() ? "" : ", ") + each;
      reader.Fail(path, "unknown structure type \"" + name + "\" (known: " + known + ")");
    }
    if (std::find(allowed.begin(), allowed.end(), found->second.kind) == allowed.end())
      reader.Fail(path, "\"" + name + "\" is not " + std::string(what));
  }
}

// Refuses a rectangle outside the town or on a street.
void CheckPlace(const RecipeReader& reader, const std::string& key, const Rect& rect, const TownRecipe& town,
                std::string_view what) {
  if (!town.area.Contains(rect))
    reader.Fail(key, std::string(what) + " " + RectText(rect) + " is outside the town " + RectText(town.area));
  for (std::size_t i = 0; i < town.streets.size(); ++i)
    if (town.streets[i].Overlaps(rect))
      reader.Fail(key, std::string(what) + " " + RectText(rect) + " lies on the street streets[" + std::to_string(i) +
                           "] " + RectText(town.streets[i]));
}

void CheckPoint(const RecipeReader& reader, const std::string& key, glm::vec2 point, const TownRecipe& town) {
  if (!town.area.Contains(point))
    reader.Fail(key, "(" + NumberText(point.x) + ", " + NumberText(point.y) + ") is outside the town " +
                         RectText(town.area));
}

void CheckMaterial(const RecipeReader& reader, const std::string& key, const std::string& material,
                   const TownContext& context) {
  if (!context.materials.empty() && !context.materials.contains(material))
    reader.Fail(key, "unknown material \"" + material + "\"");
}

// The largest footprint any of the types may take, for lots that leave the size to the recipe.
glm::vec2 LargestFootprint(const WeightedNames& types, const TownContext& context) {
  // The result is at least 1 by 1 and takes width and depth apart, so it may be larger than any
  // single type: 12 by 6 and 8 by 10 give 12 by 10.
  glm::vec2 largest{1, 1};
  for (const auto& [name, weight] : types) {
    const StructureRecipe& recipe = context.structures->at(name);
    if (recipe.kind == StructureKind::Building) {
      largest = glm::max(largest, glm::vec2(recipe.width.high, recipe.depth.high));
    } else if (recipe.kind == StructureKind::Tree) {
      largest = glm::max(largest, glm::vec2(recipe.crown.width.high));
    } else {
      // A shape may stand off the structure's middle while the footprint stays centred on it, so
      // the farther side counts twice: a shape 3 wide at x 2 reaches 3.5 and needs 7.
      for (const ShapeRecipe& shape : recipe.shapes)
        largest = glm::max(largest, 2.0f * (glm::abs(glm::vec2(shape.at.x, shape.at.z)) +
                                            0.5f * glm::vec2(shape.size.x, shape.size.z)));
    }
  }
  return largest;
}

RowRecipe ReadRow(const RecipeReader& reader, const TownRecipe& town) {
  RowRecipe row;
  row.key = reader.Path();
  row.from = reader.Point("from", -kFar, kFar);
  row.to = reader.Point("to", -kFar, kFar);
  // With both ends inside a rectangle the line between them is too, so the places along it need no
  // test of their own.
  CheckPoint(reader, reader.KeyPath("from"), row.from, town);
  CheckPoint(reader, reader.KeyPath("to"), row.to, town);
  // The lower bound of 1 keeps the walk along a row moving forward and ending.
  row.spacing = reader.RequiredRange("spacing", 1, 500);
  row.chance = static_cast<float>(reader.Number("chance", 1, 0, 1));
  return row;
}

}  // namespace

// North is +z and east is +x, which is why a block's south row lies on its smallest z.
glm::vec2 FacingDirection(Facing facing) {
  switch (facing) {
    case Facing::North: return {0, 1};
    case Facing::South: return {0, -1};
    case Facing::East: return {1, 0};
    case Facing::West: return {-1, 0};
  }
  return {0, -1};
}

// A structure is built facing -z, which is south, so south needs no turn; -90 brings that front
// round to +x, east.
float FacingYaw(Facing facing) {
  switch (facing) {
    case Facing::North: return 180;
    case Facing::South: return 0;
    case Facing::East: return -90;
    case Facing::West: return 90;
  }
  return 0;
}

Rect Footprint(glm::vec2 centre, float width, float depth, Facing facing) {
  // Facing east or west, the width runs along z: 8 wide and 6 deep at (0, 0) covers x from -3 to 3
  // and z from -4 to 4.
  const bool across = facing == Facing::East || facing == Facing::West;
  const glm::vec2 half = 0.5f * (across ? glm::vec2(depth, width) : glm::vec2(width, depth));
  return {centre - half, centre + half};
}

TownRecipe ParseTown(const json& document, std::string name, const std::string& file, const TownContext& context) {
  const RecipeReader reader(document, "", file,
                            {"format", "version", "label", "seed", "night", "roads", "area", "streets", "blocks",
                             "lots", "parks", "treeRows", "lamps", "cars"});
  CheckRecipeFormat(reader, "rubble-town", kTownVersion);
  TownRecipe town;
  town.name = std::move(name);
  town.label = reader.String("label", town.name);
  town.seed = reader.Seed("seed");
  town.night = reader.Bool("night", false);
  town.roads = reader.RequiredString("roads");
  if (!context.templates.empty() && !context.templates.contains(town.roads))
    reader.Fail("roads", "unknown template \"" + town.roads + "\"");
  town.area = reader.Rectangle("area");
  // A town without streets is allowed. Streets may reach past the area, since only their own
  // corners are checked.
  if (const json* streets = reader.Find("streets")) {
    if (!streets->is_array()) reader.Fail("streets", "must be a list of rectangles");
    for (std::size_t i = 0; i < streets->size(); ++i) {
      const RecipeReader street((*streets)[i], "streets[" + std::to_string(i) + "]", file, {"min", "max"});
      Rect rect{street.Point("min", -kFar, kFar), street.Point("max", -kFar, kFar)};
      // Strict on both axes, so a street of no width is refused as well.
      if (!(rect.max.x > rect.min.x && rect.max.y > rect.min.y))
        street.Fail(street.KeyPath("max"), "must be beyond min in both x and z");
      town.streets.push_back(rect);
    }
  }

  const auto buildingKinds = {StructureKind::Building, StructureKind::Shape, StructureKind::Tree};
  for (const RecipeReader& block :
       reader.Objects("blocks", {"name", "rect", "edges", "lotWidth", "gap", "setback", "types"})) {
    BlockRecipe recipe;
    recipe.key = block.Path();
    recipe.name = block.String("name", recipe.key);
    recipe.rect = block.Rectangle("rect");
    CheckPlace(block, block.KeyPath("rect"), recipe.rect, town, "the block");
    // South alone when none is given. The order is kept, because LayOutBlock deals out its lots
    // edge by edge in it.
    const std::vector<std::string> edges = block.Strings("edges", {"south"});
    for (std::size_t i = 0; i < edges.size(); ++i) {
      static constexpr std::array<const char*, 4> kEdges = {"north", "south", "east", "west"};
      const auto found = std::find_if(kEdges.begin(), kEdges.end(), [&](const char* e) { return edges[i] == e; });
      if (found == kEdges.end())
        block.Fail(block.KeyPath("edges") + "[" + std::to_string(i) + "]",
                   "unknown edge \"" + edges[i] + "\" (expected one of: north, south, east, west)");
      const auto edge = static_cast<Facing>(found - kEdges.begin());
      // A repeated edge would put a second row of lots on top of the first.
      if (std::find(recipe.edges.begin(), recipe.edges.end(), edge) != recipe.edges.end())
        block.Fail(block.KeyPath("edges") + "[" + std::to_string(i) + "]", "\"" + edges[i] + "\" is given twice");
      recipe.edges.push_back(edge);
    }
    recipe.lotWidth = block.RequiredRange("lotWidth", 1, 200);
    // The value already in the recipe serves as the fallback, so the defaults live in BlockRecipe.
    recipe.gap = block.NumberRange("gap", recipe.gap, 0, 100);
    recipe.setback = block.NumberRange("setback", recipe.setback, 0, 50);
    recipe.types = block.Weighted("types");
    CheckTypes(block, "types", recipe.types, context, buildingKinds, "a structure");
    // Compares the narrowest lot with the longer side, so it refuses a block only when neither
    // side could hold one. A 10 by 30 block with lots from 12 passes, though a run along its short
    // side stays empty.
    if (recipe.lotWidth.low > std::max(recipe.rect.Width(), recipe.rect.Depth()))
      block.Fail(block.KeyPath("lotWidth"), "no lot of " + NumberText(recipe.lotWidth.low) + " fits in the block");
    town.blocks.push_back(std::move(recipe));
  }

  for (const RecipeReader& lot : reader.Objects("lots", {"name", "at", "size", "facing", "types"})) {
    LotRecipe recipe;
    recipe.key = lot.Path();
    recipe.name = lot.String("name", recipe.key);
    recipe.at = lot.Point("at", -kFar, kFar);
    recipe.facing = ReadFacing(lot, "facing", Facing::South);
    recipe.types = lot.Weighted("types");
    // Has to come before LargestFootprint, whose at() would throw on an unknown name.
    CheckTypes(lot, "types", recipe.types, context, buildingKinds, "a structure");
    if (lot.Has("size")) recipe.size = lot.Pair("size", {}, 0.5, 200, "[width, depth]");
    // Without a size the dice may choose any of the types, so the lot is checked at the size of
    // the largest.
    const glm::vec2 room = recipe.size ? *recipe.size : LargestFootprint(recipe.types, context);
    CheckPlace(lot, lot.KeyPath("at"), Footprint(recipe.at, room.x, room.y, recipe.facing), town, "the lot");
    town.lots.push_back(std::move(recipe));
  }

  for (const RecipeReader& park : reader.Objects("parks", {"name", "rect", "lawn", "pond", "benches", "trees",
                                                            "treeTypes"})) {
    ParkRecipe recipe;
    recipe.key = park.Path();
    recipe.name = park.String("name", "Park");
    recipe.rect = park.Rectangle("rect");
    CheckPlace(park, park.KeyPath("rect"), recipe.rect, town, "the park");
    recipe.lawn = park.String("lawn", "");
    if (!recipe.lawn.empty()) CheckMaterial(park, park.KeyPath("lawn"), recipe.lawn, context);
    if (park.Has("pond")) {
      recipe.pond = park.Pair("pond", {}, 0.5, 200, "[width, depth]");
      // The pond is centred in the park, so comparing the sizes is enough to keep it inside.
      if (recipe.pond->x > recipe.rect.Width() || recipe.pond->y > recipe.rect.Depth())
        park.Fail(park.KeyPath("pond"), "the pond is bigger than the park");
    }
    recipe.benches = park.Integer("benches", 0, 0, 20);
    recipe.trees = park.Integer("trees", 0, 0, 60);
    // Tree types are asked for only when there are trees to pick for.
    if (recipe.trees > 0) {
      recipe.treeTypes = park.Weighted("treeTypes");
      CheckTypes(park, "treeTypes", recipe.treeTypes, context, {StructureKind::Tree}, "a tree");
    }
    town.parks.push_back(std::move(recipe));
  }

  for (const RecipeReader& row : reader.Objects("treeRows", {"from", "to", "spacing", "chance", "jitter", "types"})) {
    RowRecipe recipe = ReadRow(row, town);
    recipe.jitter = static_cast<float>(row.Number("jitter", 0, 0, 10));
    recipe.types = row.Weighted("types");
    CheckTypes(row, "types", recipe.types, context, {StructureKind::Tree}, "a tree");
    town.treeRows.push_back(std::move(recipe));
  }
  for (const RecipeReader& row : reader.Objects("lamps", {"from", "to", "spacing", "chance", "facing"})) {
    RowRecipe recipe = ReadRow(row, town);
    recipe.facing = ReadFacing(row, "facing", Facing::North);
    town.lamps.push_back(std::move(recipe));
  }
  for (const RecipeReader& row : reader.Objects("cars", {"from", "to", "spacing", "chance", "facing", "materials"})) {
    RowRecipe recipe = ReadRow(row, town);
    recipe.facing = ReadFacing(row, "facing", Facing::East);
    recipe.materials = row.Strings("materials", {});
    // Each car picks a material from this list, so an empty one is refused here.
    if (recipe.materials.empty()) row.Fail(row.KeyPath("materials"), "missing");
    for (std::size_t i = 0; i < recipe.materials.size(); ++i)
      CheckMaterial(row, row.KeyPath("materials") + "[" + std::to_string(i) + "]", recipe.materials[i], context);
    town.cars.push_back(std::move(recipe));
  }
  return town;
}

// The file's stem becomes the town's name, "harbour" for harbour.json, and so its label too when
// the recipe gives none.
TownRecipe LoadTown(const std::filesystem::path& path, const std::string& label, const TownContext& context) {
  return ParseTown(ReadRecipeFile(path, label), path.stem().string(), label, context);
}

}  // namespace rubble::towngen
