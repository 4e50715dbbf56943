/*
 * Turns a JSON document into a StructureRecipe, checking keys and values against fixed limits on
 * the way. ParseStructure settles the kind first, since that decides which keys may appear, then
 * reads the fields all kinds share. It then passes the same reader to ReadBuilding or ReadTree,
 * which fill in the recipe they are given, and reads the listed shapes last. Optional parts stay
 * empty unless their key is present, and many defaults are the recipe structs' own initial values,
 * handed to the reader as fallbacks.
 */
#include "towngen/StructureRecipe.h"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "towngen/RecipeReader.h"

namespace rubble::towngen {
namespace {

using nlohmann::json;

// Bounds a listed shape's size and, in both directions, its offset from the structure's origin.
constexpr double kMaxSize = 200;

// The keys every recipe has, then those of each kind.
constexpr std::array kCommonKeys = {"format", "version", "kind", "label", "tag", "smash", "debris", "density", "inner"};
// A key added to a kind's list must also join the list ParseStructure gives its reader, because
// both have to admit it.
constexpr std::array kBuildingKeys = {"footprint", "storeys", "storeyHeight", "walls", "base", "cornice", "roof",
                                      "windows", "door", "shopfront", "chimney", "setback", "tower", "upper",
                                      "shapes"};
constexpr std::array kTreeKeys = {"trunk", "crown", "burnt"};
// Buildings accept "shapes" too, as additions to the generated parts; trees do not.
constexpr std::array kShapeKeys = {"shapes"};

// The length is a template parameter because the key lists differ in size.
template <std::size_t N>
bool Among(const std::array<const char*, N>& keys, const std::string& key) {
  // `key` is a std::string, so this compares characters, not pointers.
  return std::find_if(keys.begin(), keys.end(), [&](const char* each) { return key == each; }) != keys.end();
}

// Serves both a building's roof and a tower's. The chosen index is cast straight to RoofShape, so
// the names must stay in the enum's order.
RoofRecipe ReadRoof(const RecipeReader& reader) {
  RoofRecipe roof;
  roof.shape = static_cast<RoofShape>(reader.Choice("shape", 0, {"flat", "gable", "hip", "pyramid"}, "roof shape"));
  roof.colours = reader.Colours("colours");
  // The shape has to be read before this, as it picks the default: 0.3 for a flat roof, where
  // height means slab thickness, and 2 for the others, where it is the rise. The limits are the
  // same for both.
  roof.height = reader.NumberRange("height", roof.shape == RoofShape::Flat ? Range{0.3f, 0.3f} : Range{2, 2}, 0.05, 30);
  roof.overhang = static_cast<float>(reader.Number("overhang", 0.3, 0, 3));
  return roof;
}

// Each fallback is the field's current value, so a key left out keeps what WindowRecipe declares.
// The counts may be 0, which leaves those walls without windows.
WindowRecipe ReadWindows(const RecipeReader& reader) {
  WindowRecipe windows;
  windows.front = reader.IntegerRange("front", windows.front, 0, 12);
  windows.side = reader.IntegerRange("side", windows.side, 0, 12);
  windows.size = reader.Pair("size", windows.size, 0.2, 8, "[width, height]");
  windows.colour = reader.Colour("colour", windows.colour);
  windows.lit = reader.Colour("lit", windows.lit);
  windows.litChance = static_cast<float>(reader.Number("litChance", windows.litChance, 0, 1));
  return windows;
}

// Colour and size are required; the rest have defaults. The type names must stay in ShapeType's
// order, since the index is cast.
ShapeRecipe ReadShape(const RecipeReader& reader) {
  ShapeRecipe shape;
  shape.type = static_cast<ShapeType>(reader.Choice("shape", 0, {"box", "cylinder", "cone", "sphere"}, "shape"));
  shape.size = reader.Vector("size", shape.size, 0.02, kMaxSize);
  // Without this check a missing size would pass as the default 1 by 1 by 1, because Vector is
  // given that as its fallback.
  if (!reader.Has("size")) reader.Fail(reader.KeyPath("size"), "missing");
  shape.at = reader.Vector("at", shape.at, -kMaxSize, kMaxSize);
  shape.colour = reader.RequiredColour("colour");
  shape.glow = static_cast<float>(reader.Number("glow", 0, 0, 1));
  shape.solid = reader.Bool("solid", true);
  shape.sides = reader.Integer("sides", 8, 3, 24);
  return shape;
}

// Fills only the building fields. Each optional part is first set to a default-made struct, so
// that its initial values can serve as fallbacks for the keys inside it.
void ReadBuilding(const RecipeReader& reader, StructureRecipe& recipe) {
  const RecipeReader footprint = reader.Object("footprint", {"width", "depth"});
  recipe.width = footprint.RequiredRange("width", 1, 60);
  recipe.depth = footprint.RequiredRange("depth", 1, 60);
  recipe.storeys = reader.RequiredIntegerRange("storeys", 1, 40);
  recipe.storeyHeight = reader.RequiredRange("storeyHeight", 1.5, 8);
  recipe.walls = reader.Colours("walls");
  if (reader.Has("base")) recipe.base = reader.RequiredColour("base");
  if (reader.Has("cornice")) recipe.cornice = reader.RequiredColour("cornice");
  recipe.roof = ReadRoof(reader.Object("roof", {"shape", "colours", "height", "overhang"}));
  if (reader.Has("windows"))
    recipe.windows = ReadWindows(reader.Object("windows", {"front", "side", "size", "colour", "lit", "litChance"}));
  if (reader.Has("door")) {
    const RecipeReader door = reader.Object("door", {"width", "height", "colour"});
    recipe.door = DoorRecipe{};
    // These fallbacks repeat DoorRecipe's own initial size, so a change to one belongs in the
    // other as well.
    recipe.door->size = {door.Number("width", 1.1, 0.3, 10), door.Number("height", 2, 0.5, 8)};
    recipe.door->colour = door.Colour("colour", recipe.door->colour);
  }
  if (reader.Has("shopfront")) {
    const RecipeReader shop = reader.Object("shopfront", {"colour", "lit", "awnings"});
    recipe.shopfront = ShopfrontRecipe{};
    recipe.shopfront->colour = shop.Colour("colour", recipe.shopfront->colour);
    recipe.shopfront->lit = shop.Colour("lit", recipe.shopfront->lit);
    // Left empty when the key is absent, unlike the colours above, which fall back to defaults.
    if (shop.Has("awnings")) recipe.shopfront->awnings = shop.Colours("awnings");
  }
  if (reader.Has("chimney")) {
    const RecipeReader chimney = reader.Object("chimney", {"chance", "colour"});
    // The fallback here is 1, while ChimneyRecipe starts at 0: no "chimney" key means no chance of
    // one, and a "chimney" object without "chance" means a chance of 1.
    recipe.chimney.chance = static_cast<float>(chimney.Number("chance", 1, 0, 1));
    recipe.chimney.colour = chimney.Colour("colour", recipe.chimney.colour);
  }
  if (reader.Has("setback")) {
    const RecipeReader setback = reader.Object("setback", {"chance", "fromStorey", "inset"});
    recipe.setback = SetbackRecipe{};
    recipe.setback->chance = static_cast<float>(setback.Number("chance", 1, 0, 1));
    recipe.setback->fromStorey = setback.RequiredIntegerRange("fromStorey", 1, 40);
    recipe.setback->inset = setback.RequiredRange("inset", 0.1, 10);
  }
  if (reader.Has("tower")) {
    const RecipeReader tower = reader.Object("tower", {"width", "height", "colour", "roof", "clock"});
    recipe.tower = TowerRecipe{};
    recipe.tower->width = tower.RequiredRange("width", 0.5, 30);
    recipe.tower->height = tower.RequiredRange("height", 0.5, 60);
    if (tower.Has("colour")) recipe.tower->colour = tower.RequiredColour("colour");
    recipe.tower->roof = ReadRoof(tower.Object("roof", {"shape", "colours", "height", "overhang"}));
    // ReadRoof accepts all four shapes, so the two that a tower may not have are turned down
    // afterwards.
    if (recipe.tower->roof.shape == RoofShape::Gable || recipe.tower->roof.shape == RoofShape::Hip)
      tower.Fail(tower.KeyPath("roof.shape"), "a tower's roof is flat or a pyramid");
    if (tower.Has("clock")) recipe.tower->clock = tower.RequiredColour("clock");
  }
  if (reader.Has("upper")) {
    const RecipeReader upper = reader.Object("upper", {"minStoreys", "from"});
    recipe.upper = UpperRecipe{};
    recipe.upper->minStoreys = upper.Integer("minStoreys", recipe.upper->minStoreys, 1, 40);
    // The limits keep the split share away from both 0 and 1.
    recipe.upper->from = static_cast<float>(upper.Number("from", recipe.upper->from, 0.2, 0.9));
  }
}

// Fills only the tree fields. The crown's shape names must stay in CrownShape's order.
void ReadTree(const RecipeReader& reader, StructureRecipe& recipe) {
  const RecipeReader trunk = reader.Object("trunk", {"height", "width", "colour"});
  recipe.trunk.height = trunk.RequiredRange("height", 0.3, 30);
  recipe.trunk.width = trunk.RequiredRange("width", 0.05, 5);
  recipe.trunk.colour = trunk.Colour("colour", recipe.trunk.colour);
  const RecipeReader crown = reader.Object("crown", {"shape", "width", "height", "colours", "layers"});
  recipe.crown.shape = static_cast<CrownShape>(crown.Choice("shape", 0, {"round", "cone"}, "crown shape"));
  recipe.crown.width = crown.RequiredRange("width", 0.3, 30);
  recipe.crown.height = crown.RequiredRange("height", 0.3, 30);
  recipe.crown.colours = crown.Colours("colours");
  recipe.crown.layers = crown.IntegerRange("layers", recipe.crown.layers, 1, 4);
  // Read from the recipe's top level, not from the trunk or crown object.
  recipe.burnt = static_cast<float>(reader.Number("burnt", recipe.burnt, 0, 1));
}

}  // namespace

StructureRecipe ParseStructure(const json& document, std::string name, const std::string& file) {
  // The kind decides which keys belong, so every key of every kind is let through first and
  // the kind's own list is checked once the kind is known.
  const RecipeReader reader(document, "", file,
                            {"format", "version", "kind", "label", "tag", "smash", "debris", "density", "inner",
                             "footprint", "storeys", "storeyHeight", "walls", "base", "cornice", "roof", "windows",
                             "door", "shopfront", "chimney", "setback", "tower", "upper", "shapes", "trunk", "crown",
                             "burnt"});
  CheckRecipeFormat(reader, "rubble-structure", kStructureVersion);
  // Choice falls back to index 0, so without this check a recipe with no kind would be read as a
  // building.
  if (!reader.Has("kind")) reader.Fail("kind", "missing");
  StructureRecipe recipe;
  recipe.kind = static_cast<StructureKind>(reader.Choice("kind", 0, {"building", "tree", "shape"}, "kind"));
  // Indexed by the enum's value, so the order must match StructureKind.
  static constexpr std::array<const char*, 3> kKindNames = {"building", "tree", "shape"};
  // For example, "storeys" in a tree recipe gets past the reader but is in neither the common nor
  // the tree list, so it is reported as not a key of a tree recipe.
  for (const auto& [key, value] : document.items()) {
    const bool belongs = Among(kCommonKeys, key) || (recipe.kind == StructureKind::Building && Among(kBuildingKeys, key)) ||
                         (recipe.kind == StructureKind::Tree && Among(kTreeKeys, key)) ||
                         (recipe.kind == StructureKind::Shape && Among(kShapeKeys, key));
    if (!belongs)
      reader.Fail(key, std::string("is not a key of a ") + kKindNames[static_cast<std::size_t>(recipe.kind)] + " recipe");
  }

  // `name` is moved from here, so later lines must use recipe.name, as the label's fallback does.
  recipe.name = std::move(name);
  recipe.label = reader.String("label", recipe.name);
  // Choice returns an index into its list, and the array turns it back into text, so both must
  // hold the same names in the same order. Without a key, a tree gets "break2" and other kinds
  // "Hit".
  recipe.tag = std::array<const char*, 3>{"Hit", "break", "break2"}[reader.Choice(
      "tag", recipe.kind == StructureKind::Tree ? 2 : 0, {"Hit", "break", "break2"}, "structure tag")];
  // A tree's break has no fourth smash sound.
  recipe.smash = reader.RequiredInteger("smash", 1, recipe.kind == StructureKind::Tree ? 3 : 4);
  // Each count is the lower limit of the next, so they must be read in this order and can never
  // fall: with low at 8, a medium of 7 is refused and 8 is accepted. Without the key the defaults
  // 4, 10 and 20 stand.
  if (reader.Has("debris")) {
    const RecipeReader debris = reader.Object("debris", {"low", "medium", "high"});
    recipe.debris.low = debris.RequiredInteger("low", 1, 128);
    recipe.debris.medium = debris.RequiredInteger("medium", recipe.debris.low, 128);
    recipe.debris.high = debris.RequiredInteger("high", recipe.debris.medium, 128);
  }
  // The lower limit keeps the density above zero, so pieces with volume have mass.
  recipe.density = static_cast<float>(reader.Number("density", recipe.density, 0.001, 100));
  if (reader.Has("inner")) recipe.inner = reader.RequiredColour("inner");

  if (recipe.kind == StructureKind::Building) ReadBuilding(reader, recipe);
  if (recipe.kind == StructureKind::Tree) ReadTree(reader, recipe);
  // Read for every kind, though a tree's "shapes" key has already been refused by the check above.
  for (const RecipeReader& shape : reader.Objects("shapes", {"shape", "size", "at", "colour", "glow", "solid", "sides"}))
    recipe.shapes.push_back(ReadShape(shape));
  if (recipe.kind == StructureKind::Shape) {
    // Tested before the solid check, because none_of is also true for an empty list and would give
    // the less helpful message.
    if (recipe.shapes.empty()) reader.Fail("shapes", "a shape recipe needs at least one shape");
    if (std::none_of(recipe.shapes.begin(), recipe.shapes.end(), [](const ShapeRecipe& s) { return s.solid; }))
      reader.Fail("shapes", "at least one shape must be solid");
  }
  return recipe;
}

// The recipe's name is the file name without its extension: "structures/house.json" gives "house".
// `label` is used only in messages and is not the recipe's own label.
StructureRecipe LoadStructure(const std::filesystem::path& path, const std::string& label) {
  return ParseStructure(ReadRecipeFile(path, label), path.stem().string(), label);
}

}  // namespace rubble::towngen
