/*
 * Turns a checked town recipe into a list of structure placements and a list of props, without
 * making any geometry. LayOutTown runs a Layout once, and its parts all add to one TownLayout.
 * Each recipe entry rolls its own Dice, seeded from the town's seed and the entry's key, so the
 * rolls of one entry do not shift those of another. Within an entry the order of the draws decides
 * the result, so moving, adding or dropping a draw changes the town. Placements point into the
 * caller's recipe map, which must outlive the layout.
 */
#include "towngen/TownLayout.h"

#include <algorithm>
#include <cmath>

#include "towngen/Dice.h"

namespace rubble::towngen {
namespace {

// One lot of a run along a block's edge.
struct Lot {
  glm::vec2 front;
  float width;
};

// Lots side by side from `start` to `end` along `axis` (0: x, 1: z), their fronts on the line
// `line` of the other axis; the run is centred in the room it has.
std::vector<Lot> RunOfLots(const BlockRecipe& block, float start, float end, int axis, float line, Dice& dice) {
  // With lots 8 wide and gaps of 1 in a run from 0 to 30, lots start at 0, 9 and 18 and the next
  // would end at 35, so three are kept. They use 26, the shift is 2 and the fronts end up at 6, 15
  // and 24.
  std::vector<Lot> lots;
  float cursor = start;
  for (;;) {
    const float width = dice.Draw(block.lotWidth);
    // The slack lets a lot that fills the room exactly pass despite rounding. The first width that
    // does not fit ends the run; no narrower one is tried.
    if (cursor + width > end + 1e-3f) break;
    glm::vec2 front(0);
    front[axis] = cursor + width / 2;
    front[1 - axis] = line;
    lots.push_back({front, width});
    cursor += width + dice.Draw(block.gap);
  }
  if (lots.empty()) return lots;
  const float used = lots.back().front[axis] + lots.back().width / 2 - start;
  const float shift = (end - start - used) / 2;
  for (Lot& lot : lots) lot.front[axis] += shift;
  return lots;
}

bool Has(const std::vector<Facing>& edges, Facing edge) {
  return std::find(edges.begin(), edges.end(), edge) != edges.end();
}

class Layout {
public:
  Layout(const TownRecipe& town, const std::map<std::string, StructureRecipe>& structures)
      : town_(town), structures_(structures) {}

  TownLayout Make() {
    for (const BlockRecipe& block : town_.blocks) LayOutBlock(block);
    for (const LotRecipe& lot : town_.lots) {
      Dice dice(Dice::SeedFor(town_.seed, lot.key));
      const StructureRecipe& recipe = structures_.at(dice.Pick(lot.types));
      // A lot without a size gets 100 more than the recipe's largest width and depth, so the room
      // does not limit the structure.
      const glm::vec2 room = lot.size ? *lot.size : glm::vec2(recipe.width.high, recipe.depth.high) + 100.0f;
      Place(recipe, lot.at, false, lot.facing, room, Dice::SeedFor(town_.seed, lot.key + ".structure"));
    }
    for (const ParkRecipe& park : town_.parks) LayOutPark(park);
    for (const RowRecipe& row : town_.treeRows) {
      Dice dice(Dice::SeedFor(town_.seed, row.key));
      std::size_t index = 0;
      ForEachPlace(row, dice, [&](glm::vec2 at) {
        // One draw a statement, z before x: the order of a call's arguments is the compiler's
        // to choose, and the towns were made with z drawn first.
        const float offZ = dice.Between(-row.jitter, row.jitter);
        const float offX = dice.Between(-row.jitter, row.jitter);
        const glm::vec2 off(offX, offZ);
        const StructureRecipe& tree = structures_.at(dice.Pick(row.types));
        Place(tree, at + off, false, Facing::South, glm::vec2(100),
              Dice::SeedFor(town_.seed, row.key + "[" + std::to_string(index++) + "]"));
      });
    }
    for (const RowRecipe& row : town_.lamps) {
      Dice dice(Dice::SeedFor(town_.seed, row.key));
      ForEachPlace(row, dice, [&](glm::vec2 at) { layout_.props.push_back({Prop::Kind::Lamp, at, row.facing, {}, ""}); });
    }
    for (const RowRecipe& row : town_.cars) {
      Dice dice(Dice::SeedFor(town_.seed, row.key));
      ForEachPlace(row, dice, [&](glm::vec2 at) {
        layout_.props.push_back({Prop::Kind::Car, at, row.facing, {}, dice.Pick(row.materials)});
      });
    }
    // Leaves layout_ moved from, so Make is good for one call.
    return std::move(layout_);
  }

private:
  void Place(const StructureRecipe& recipe, glm::vec2 at, bool alignFront, Facing facing, glm::vec2 room,
             std::uint64_t seed) {
    // A label's count starts at zero, so the first one is "House 1"; the count runs over the whole
    // town in the order Make places things.
    const int number = ++numbers_[recipe.label];
    layout_.structures.push_back({&recipe, recipe.label + " " + std::to_string(number), at, alignFront, facing, room, seed});
  }

  // One Dice serves all the edges, so the order in which the recipe lists them changes the lots
  // drawn.
  void LayOutBlock(const BlockRecipe& block) {
    Dice dice(Dice::SeedFor(town_.seed, block.key));
    const Rect& r = block.rect;
    const bool north = Has(block.edges, Facing::North), south = Has(block.edges, Facing::South);
    const bool east = Has(block.edges, Facing::East), west = Has(block.edges, Facing::West);
    // Lots back onto each other where two opposite edges are built on.
    const float rowDepth = north && south ? r.Depth() / 2 : r.Depth();
    const float columnWidth = east && west ? r.Width() / 2 : r.Width();
    // Along the east and west edges, the corners belong to the north and south rows.
    const float zStart = r.min.y + (south ? rowDepth : 0);
    const float zEnd = r.max.y - (north ? rowDepth : 0);
    std::size_t index = 0;
    for (const Facing edge : block.edges) {
      std::vector<Lot> lots;
      float depth = 0;
      switch (edge) {
        case Facing::South: lots = RunOfLots(block, r.min.x, r.max.x, 0, r.min.y, dice), depth = rowDepth; break;
        case Facing::North: lots = RunOfLots(block, r.min.x, r.max.x, 0, r.max.y, dice), depth = rowDepth; break;
        case Facing::West: lots = RunOfLots(block, zStart, zEnd, 1, r.min.x, dice), depth = columnWidth; break;
        case Facing::East: lots = RunOfLots(block, zStart, zEnd, 1, r.max.x, dice), depth = columnWidth; break;
      }
      for (const Lot& lot : lots) {
        const StructureRecipe& recipe = structures_.at(dice.Pick(block.types));
        // At most half the depth goes to the setback, so the structure keeps room: with a depth of
        // 15 and a draw of 10 it stands 7.5 back and has 7.5 left.
        const float setback = std::min(dice.Draw(block.setback), depth * 0.5f);
        const glm::vec2 front = lot.front - FacingDirection(edge) * setback;
        Place(recipe, front, true, edge, {lot.width, depth - setback},
              Dice::SeedFor(town_.seed, block.key + ".lots[" + std::to_string(index++) + "]"));
      }
    }
  }

  void LayOutPark(const ParkRecipe& park) {
    Dice dice(Dice::SeedFor(town_.seed, park.key));
    const glm::vec2 centre = park.rect.Centre();
    if (!park.lawn.empty())
      layout_.props.push_back({Prop::Kind::Lawn, centre, Facing::South, {park.rect.Width(), park.rect.Depth()}, park.lawn});
    if (park.pond) layout_.props.push_back({Prop::Kind::Pond, centre, Facing::South, *park.pond, "water"});
    // Benches face the pond (or the middle) from the south side, spread along it.
    const float benchZ = centre.y - (park.pond ? park.pond->y / 2 + 1.2f : 1.5f);
    for (int i = 0; i < park.benches; ++i) {
      // A lone bench goes in the middle, which also avoids dividing by zero. Three benches in a
      // park 24 wide stand 2, 12 and 22 from its west side.
      const float t = park.benches == 1 ? 0.5f : static_cast<float>(i) / static_cast<float>(park.benches - 1);
      const float x = park.rect.min.x + 2 + t * (park.rect.Width() - 4);
      layout_.props.push_back({Prop::Kind::Bench, {x, benchZ}, Facing::North, {2.4f, 0.7f}, "bark"});
    }
    // Trees anywhere in the park but in the pond and not too close to one another.
    std::vector<glm::vec2> trees;
    // Up to 40 tries for each tree wanted; a crowded park ends up with fewer trees instead of
    // looping on.
    for (int attempt = 0; attempt < park.trees * 40 && static_cast<int>(trees.size()) < park.trees; ++attempt) {
      // z before x, each in a statement of its own (see the tree rows).
      const float atZ = dice.Between(park.rect.min.y + 1.5f, park.rect.max.y - 1.5f);
      const float atX = dice.Between(park.rect.min.x + 1.5f, park.rect.max.x - 1.5f);
      const glm::vec2 at(atX, atZ);
      if (park.pond) {
        // Tests against an ellipse 1.8 beyond the pond on each side: a 10 by 6 pond has radii 6.8
        // and 4.8, so a point 6 east of the centre gives about 0.78 and is refused.
        const glm::vec2 off = (at - centre) / (*park.pond * 0.5f + 1.8f);
        if (glm::dot(off, off) < 1) continue;
      }
      if (std::any_of(trees.begin(), trees.end(), [&](glm::vec2 other) { return glm::distance(at, other) < 4; }))
        continue;
      if (std::abs(at.y - benchZ) < 1.2f) continue;
      trees.push_back(at);
    }
    for (std::size_t i = 0; i < trees.size(); ++i)
      Place(structures_.at(dice.Pick(park.treeTypes)), trees[i], false, Facing::South, glm::vec2(100),
            Dice::SeedFor(town_.seed, park.key + ".trees[" + std::to_string(i) + "]"));
  }

  template <class Visit>
  void ForEachPlace(const RowRecipe& row, Dice& dice, Visit visit) {
    const float length = glm::distance(row.from, row.to);
    // The step is drawn anew each time and must be above zero for the loop to end; ReadRow asks
    // for at least 1.
    for (float along = 0; along <= length + 1e-3f; along += dice.Draw(row.spacing)) {
      const glm::vec2 at = length > 0 ? row.from + (row.to - row.from) * (along / length) : row.from;
      if (dice.Chance(row.chance)) visit(at);
      if (length <= 0) break;
    }
  }

  const TownRecipe& town_;
  const std::map<std::string, StructureRecipe>& structures_;
  TownLayout layout_;
  std::map<std::string, int> numbers_;
};

}  // namespace

TownLayout LayOutTown(const TownRecipe& town, const std::map<std::string, StructureRecipe>& structures) {
  return Layout(town, structures).Make();
}

// The footprint is in the structure's own frame, width then depth, before any turn. Facing south
// with its front at (10, 0), one of 8 by 6 is centred at (10, 3).
glm::vec2 PlacedCentre(const Placement& placement, glm::vec2 footprint) {
  if (!placement.alignFront) return placement.front;
  return placement.front - FacingDirection(placement.facing) * (footprint.y / 2);
}

}  // namespace rubble::towngen
