/*
 * Turns a recipe into the convex parts of a structure, drawing sizes, colours and chances from the
 * dice. BuildStructure chooses by kind between BuildingMaker, MakeTree and MakeShapes; each
 * gathers parts into a Section with Add and then has Bound measure it. The ground is at y = 0 and
 * a building's front faces -z. The dice are shared by reference, so adding, dropping or reordering
 * a draw changes what later draws get. BrokenParts works afterwards on a finished section.
 */
#include "towngen/StructureModel.h"

#include <algorithm>
#include <cmath>

#include "fracture/IntactMesh.h"
#include "towngen/Solids.h"

namespace rubble::towngen {
namespace {

// How far decorations (windows, doors, clocks) stand out of the wall they are on, and sink in.
constexpr float kOut = 0.06f;
constexpr float kIn = 0.03f;
// The thickness of a pitched roof's slabs and the height of a plinth and a cornice.
constexpr float kSlab = 0.2f;
constexpr float kPlinth = 0.45f;
constexpr float kCornice = 0.3f;
constexpr float kTau = 6.28318530718f;

glm::vec3 Darker(glm::vec3 colour, float by) { return colour * (1 - by); }

// A wall of a box, for the panels (windows, doors) set into it: `origin` is the foot of the wall
// at its middle, `along` runs across it (left to right seen from outside), `out` away from it.
struct Wall {
  glm::vec3 origin;
  glm::vec3 along;
  glm::vec3 out;
  float width;
};

// The four walls of a box of `width` x `depth` standing at the origin: front (-z), back, left, right.
std::vector<Wall> WallsOf(float width, float depth) {
  // Callers count on this order: index 0 is the front, which takes the door and the shopfront, 0
  // and 1 get the front window count, 2 and 3 the side count.
  return {{{0, 0, -depth / 2}, {1, 0, 0}, {0, 0, -1}, width},
          {{0, 0, depth / 2}, {-1, 0, 0}, {0, 0, 1}, width},
          {{-width / 2, 0, 0}, {0, 0, -1}, {-1, 0, 0}, depth},
          {{width / 2, 0, 0}, {0, 0, 1}, {1, 0, 0}, depth}};
}

// A panel of `size` centred `across` along the wall and `up` above its foot.
std::vector<glm::vec3> Panel(const Wall& wall, float across, float up, glm::vec2 size) {
  // The eight corners of a thin box, 0.06 proud of the wall and 0.03 inside it, so neither of its
  // large faces lies flush with the wall.
  std::vector<glm::vec3> points;
  for (const float u : {-0.5f, 0.5f})
    for (const float v : {-0.5f, 0.5f})
      for (const float w : {kOut, -kIn})
        points.push_back(wall.origin + wall.along * (across + u * size.x) + glm::vec3(0, up + v * size.y, 0) +
                         wall.out * w);
  return points;
}

// A round panel (a clock face) of `radius` centred on the wall at `across`, `up`.
std::vector<glm::vec3> Disc(const Wall& wall, float across, float up, float radius) {
  std::vector<glm::vec3> points;
  for (int i = 0; i < 12; ++i) {
    const float angle = kTau * static_cast<float>(i) / 12;
    for (const float w : {kOut * 1.5f, -kIn})
      points.push_back(wall.origin + wall.along * (across + radius * std::cos(angle)) +
                       glm::vec3(0, up + radius * std::sin(angle), 0) + wall.out * w);
  }
  return points;
}

// `solid` decides whether the part counts in the section's solid bounds and in SolidBoxVolume;
// trim such as windows passes false.
void Add(Section& section, std::string name, std::vector<glm::vec3> points, Look look, bool solid) {
  section.parts.push_back({std::move(name), std::move(points), look, solid});
}

// Must run after the last Add, as it reads the parts as they stand. The first point seeds each
// pair of bounds, so the origin is not drawn in by mistake. With no solid part the solid bounds
// are left as they were.
void Bound(Section& section) {
  bool first = true, firstSolid = true;
  for (const ConvexPart& part : section.parts)
    for (const glm::vec3& p : part.points) {
      section.min = first ? p : glm::min(section.min, p);
      section.max = first ? p : glm::max(section.max, p);
      first = false;
      if (!part.solid) continue;
      section.solidMin = firstSolid ? p : glm::min(section.solidMin, p);
      section.solidMax = firstSolid ? p : glm::max(section.solidMax, p);
      firstSolid = false;
    }
}

// The storeys from `from` up to (not including) `to`, on a footprint of `width` x `depth`.
struct Segment {
  int from;
  int to;
  float width;
  float depth;
};

// Makes one building. The constructor draws the main sizes and colours; Make lays out the storeys
// and then adds parts, drawing the rest as it goes. It keeps references to the recipe and the
// dice, so both must outlive it.
class BuildingMaker {
public:
  BuildingMaker(const StructureRecipe& recipe, glm::vec2 room, bool night, Dice& dice)
      : recipe_(recipe), night_(night), dice_(dice) {
    // The room caps the drawn size, with 1 m as the least: 12 drawn in a room of 9 gives 9.
    width_ = std::max(1.0f, std::min(dice_.Draw(recipe.width), room.x));
    depth_ = std::max(1.0f, std::min(dice_.Draw(recipe.depth), room.y));
    storeys_ = dice_.Draw(recipe.storeys);
    storeyHeight_ = dice_.Draw(recipe.storeyHeight);
    wall_ = dice_.Pick(recipe.walls);
    roofColour_ = dice_.Pick(recipe.roof.colours);
    if (recipe.windows) {
      front_ = dice_.Draw(recipe.windows->front);
      side_ = dice_.Draw(recipe.windows->side);
    }
  }

  StructureModel Make() {
    StructureModel model;
    model.footprint = {width_, depth_};
    LayOutSegments();
    // Only a building that has a top of its own is split: tall enough, or with a tower.
    split_ = storeys_;
    // Five storeys with `from` at 0.6 split at storey 3. The clamp leaves at least one storey on
    // each side, which is why a single storey is not split.
    if (recipe_.upper && storeys_ >= recipe_.upper->minStoreys && storeys_ > 1)
      split_ = std::clamp(static_cast<int>(std::lround(static_cast<float>(storeys_) * recipe_.upper->from)), 1,
                          storeys_ - 1);
    // A tower makes an upper section even where the storeys are not split; that section then holds
    // the tower alone, while roof and chimney stay in the lower one.
    const bool hasUpper = recipe_.upper && (split_ < storeys_ || recipe_.tower);
    Section lower, upper;
    Section& top = split_ < storeys_ ? upper : lower;

    if (recipe_.base)
      Add(lower, "Plinth",
          BoxPoints({-width_ / 2 - 0.08f, 0, -depth_ / 2 - 0.08f}, {width_ / 2 + 0.08f, kPlinth, depth_ / 2 + 0.08f}),
          {*recipe_.base, 0}, false);
    for (const Segment& segment : segments_) {
      // A segment cut by the split is two boxes, one each side of it.
      for (const auto& [from, to] : {std::pair{segment.from, std::min(segment.to, split_)},
                                     std::pair{std::max(segment.from, split_), segment.to}}) {
        // With the split at 3, storeys 0 to 5 give 0 to 3 and 3 to 5. A segment wholly on one side
        // gives one empty or reversed span, dropped here.
        if (from >= to) continue;
        Section& section = from < split_ ? lower : upper;
        Add(section, "Walls",
            BoxPoints({-segment.width / 2, Height(from), -segment.depth / 2},
                      {segment.width / 2, Height(to), segment.depth / 2}),
            {wall_, 0}, true);
      }
      if (recipe_.cornice) {
        // The cornice hangs below the segment's top and goes with the storey under it, so one that
        // ends at the split belongs to the lower section.
        const float y = Height(segment.to);
        Add(segment.to - 1 < split_ ? lower : upper, "Cornice",
            BoxPoints({-segment.width / 2 - 0.15f, y - kCornice, -segment.depth / 2 - 0.15f},
                      {segment.width / 2 + 0.15f, y, segment.depth / 2 + 0.15f}),
            {*recipe_.cornice, 0}, false);
      }
      for (int storey = segment.from; storey < segment.to; ++storey)
        AddWindows(storey < split_ ? lower : upper, segment, storey);
    }
    if (recipe_.door && !recipe_.shopfront) {
      const glm::vec2 size = DoorSize();
      Add(lower, "Door", Panel(WallsOf(width_, depth_)[0], 0, size.y / 2, size), {recipe_.door->colour, 0}, false);
    }
    if (recipe_.shopfront) AddShopfront(lower);

    // The roof sits on the topmost segment, which a setback makes narrower than the footprint. It
    // must come before the chimney and the tower, as both take their height from roofTop.
    const Segment& last = segments_.back();
    const float roofTop = AddRoof(top, last.width, last.depth, Height(storeys_), recipe_.roof, roofColour_, "Roof");
    if (dice_.Chance(recipe_.chimney.chance)) AddChimney(top, last, roofTop);
    if (recipe_.tower) AddTower(hasUpper ? upper : lower, last, roofTop);
    for (const ShapeRecipe& shape : recipe_.shapes) AddShape(lower, shape);

    Bound(lower);
    model.lower = std::move(lower);
    if (hasUpper && !upper.parts.empty()) {
      Bound(upper);
      model.upper = std::move(upper);
    }
    model.inner = {recipe_.inner ? *recipe_.inner : Darker(wall_, 0.35f), 0};
    return model;
  }

private:
  float Height(int storey) const { return static_cast<float>(storey) * storeyHeight_; }

  void LayOutSegments() {
    if (recipe_.setback && storeys_ > 1 && dice_.Chance(recipe_.setback->chance)) {
      const int from = std::clamp(dice_.Draw(recipe_.setback->fromStorey), 1, storeys_ - 1);
      // Never narrower than a room.
      const float inset = std::min({dice_.Draw(recipe_.setback->inset), (width_ - 2.5f) / 2, (depth_ - 2.5f) / 2});
      if (inset > 0.05f) {
        segments_ = {{0, from, width_, depth_}, {from, storeys_, width_ - 2 * inset, depth_ - 2 * inset}};
        return;
      }
    }
    segments_ = {{0, storeys_, width_, depth_}};
  }

  Look WindowLook(glm::vec3 glass, glm::vec3 lit, float litChance) {
    // By day the chance is not drawn at all, so night also shifts the draws that follow.
    if (night_ && dice_.Chance(litChance)) return {lit, 1};
    return {glass, 0};
  }

  glm::vec2 DoorSize() const {
    return glm::min(recipe_.door->size, glm::vec2(width_ * 0.4f, storeyHeight_ - 0.4f));
  }

  void AddWindows(Section& section, const Segment& segment, int storey) {
    if (!recipe_.windows) return;
    const WindowRecipe& windows = *recipe_.windows;
    const std::vector<Wall> walls = WallsOf(segment.width, segment.depth);
    for (std::size_t w = 0; w < walls.size(); ++w) {
      const Wall& wall = walls[w];
      if (storey == 0 && w == 0 && recipe_.shopfront) continue;
      const int count = w < 2 ? front_ : side_;
      if (count <= 0) continue;
      // An 8 m wall with 4 windows has a pitch of 2, centres at -3, -1, 1 and 3, and windows at
      // most 1.65 wide. Where a side would be under 0.2 the wall stays blank.
      const float pitch = wall.width / static_cast<float>(count);
      const glm::vec2 size = glm::min(windows.size, glm::vec2(pitch - 0.35f, storeyHeight_ - 0.7f));
      if (size.x < 0.2f || size.y < 0.2f) continue;
      const float up = Height(storey) + storeyHeight_ * 0.55f;
      for (int i = 0; i < count; ++i) {
        // A door and a window each 1 m wide need centres 0.5 + 0.5 + 0.15 = 1.15 apart, so a
        // window nearer the middle than that is skipped.
        const float across = -wall.width / 2 + pitch * (static_cast<float>(i) + 0.5f);
        // Keep the door clear on the ground floor's front.
        if (storey == 0 && w == 0 && recipe_.door && std::abs(across) < DoorSize().x / 2 + size.x / 2 + 0.15f)
          continue;
        Add(section, "Window", Panel(wall, across, up, size), WindowLook(windows.colour, windows.lit, windows.litChance),
            false);
      }
    }
  }

  void AddShopfront(Section& section) {
    const ShopfrontRecipe& shop = *recipe_.shopfront;
    const Wall front = WallsOf(width_, depth_)[0];
    const glm::vec2 door = recipe_.door ? DoorSize() : glm::vec2(0);
    // The door stands at the right end: on an 8 m front, one 1 m wide is centred at 4 - 1 = 3,
    // half a metre in from the corner. Without a door the shop window may run almost to that
    // corner.
    const float doorAt = recipe_.door ? width_ / 2 - std::max(0.9f, door.x * 0.5f + 0.5f) : width_ / 2;
    if (recipe_.door) Add(section, "Door", Panel(front, doorAt, door.y / 2, door), {recipe_.door->colour, 0}, false);
    const float left = -width_ / 2 + 0.45f;
    // In the same example the window runs from -3.55 to 2.2. If 0.8 or less is left there is no
    // window, but the awning is still made.
    const float right = doorAt - door.x / 2 - 0.3f;
    const float height = std::min(storeyHeight_ * 0.62f, storeyHeight_ - 0.9f);
    if (right - left > 0.8f) {
      const Look look = night_ ? Look{shop.lit, 0.9f} : Look{shop.colour, 0};
      Add(section, "Shop Window", Panel(front, (left + right) / 2, 0.45f + height / 2, {right - left, height}), look,
          false);
    }
    if (!shop.awnings.empty()) {
      // A sloping canvas over the window and the door.
      const float y = 0.45f + height + 0.3f;
      const float z = -depth_ / 2;
      std::vector<glm::vec3> points;
      for (const float x : {-width_ / 2 + 0.2f, width_ / 2 - 0.2f}) {
        // Top and underside at the wall, then the same at the outer edge: a canvas 0.08 thick that
        // drops 0.55 on its way out.
        points.push_back({x, y, z + kIn});
        points.push_back({x, y - 0.08f, z + kIn});
        points.push_back({x, y - 0.55f, z - 1.1f});
        points.push_back({x, y - 0.63f, z - 1.1f});
      }
      Add(section, "Awning", std::move(points), {dice_.Pick(shop.awnings), 0}, false);
    }
  }

  // Adds a roof on a `width` x `depth` top at height `top`; returns the height of its highest point.
  float AddRoof(Section& section, float width, float depth, float top, const RoofRecipe& roof, glm::vec3 colour,
                const std::string& name) {
    const float rise = dice_.Draw(roof.height);
    const float o = roof.overhang;
    const float halfX = width / 2 + o;
    const float halfZ = depth / 2;
    const Look look{colour, 0};
    switch (roof.shape) {
      case RoofShape::Flat:
        Add(section, name, BoxPoints({-halfX, top, -halfZ - o}, {halfX, top + rise, halfZ + o}), look, true);
        return top + rise;
      case RoofShape::Gable: {
        // Two slabs sloping up from the eaves of the front and back to a ridge along x, over the
        // triangles of wall at the ends.
        const float slope = rise / halfZ;
        // The overhang carries the slope on below the wall top: depth 8, rise 2 and overhang 0.4
        // put the eave 0.4 * 0.5 = 0.2 lower.
        const float eave = top - o * slope;
        const float length = std::sqrt(halfZ * halfZ + rise * rise);
        for (const float side : {-1.0f, 1.0f}) {
          // Square to the slope and of length 1, so moving the points along it gives the slab an
          // even thickness of kSlab.
          const glm::vec3 normal = glm::vec3(0, halfZ, side * rise) / length;
          std::vector<glm::vec3> points;
          for (const float x : {-halfX, halfX})
            for (const glm::vec3 p : {glm::vec3(x, eave, side * (halfZ + o)), glm::vec3(x, top + rise, 0)}) {
              points.push_back(p);
              points.push_back(p + normal * kSlab);
            }
          Add(section, name, std::move(points), look, true);
        }
        // Fills the wedge left open between the outer faces of the two slabs along the ridge.
        Add(section, "Ridge", BoxPoints({-halfX, top + rise - 0.05f, -0.12f}, {halfX, top + rise + kSlab, 0.12f}), look,
            true);
        Add(section, "Gables",
            {{-width / 2, top, -halfZ}, {width / 2, top, -halfZ}, {-width / 2, top, halfZ}, {width / 2, top, halfZ},
             {-width / 2, top + rise, 0}, {width / 2, top + rise, 0}},
            {wall_, 0}, true);
        return top + rise + kSlab;
      }
      case RoofShape::Hip:
      case RoofShape::Pyramid: {
        const float eave = top - o * rise / std::min(halfZ, width / 2);
        std::vector<glm::vec3> points;
        for (const float x : {-halfX, halfX})
          for (const float z : {-halfZ - o, halfZ + o}) points.push_back({x, eave, z});
        // A 10 by 6 top gives 2, so a 4 m ridge along the longer side, its ends 3 from the short
        // walls as its length is from the long ones. On a square top, or for a pyramid, both
        // points fall on the same spot.
        const float ridge = roof.shape == RoofShape::Hip ? std::abs(width - depth) / 2 : 0;
        for (const float along : {-ridge, ridge})
          points.push_back(width >= depth ? glm::vec3(along, top + rise, 0) : glm::vec3(0, top + rise, along));
        Add(section, name, std::move(points), look, true);
        return top + rise;
      }
    }
    return top;
  }

  void AddChimney(Section& section, const Segment& top, float roofTop) {
    const float x = (dice_.Chance(0.5f) ? -1.0f : 1.0f) * top.width / 4;
    const float z = top.depth / 4;
    const float base = Height(storeys_);
    // At a quarter of the depth a gable is at about half its rise, so a pitched roof is cleared
    // from the mean of base and top: 6 and 8 give 7 + 1.2 = 8.2. The box starts at the wall top,
    // so it passes through the roof without a gap.
    const float height = recipe_.roof.shape == RoofShape::Flat ? roofTop + 1.0f : (base + roofTop) / 2 + 1.2f;
    Add(section, "Chimney", BoxPoints({x - 0.35f, base, z - 0.35f}, {x + 0.35f, height, z + 0.35f}),
        {recipe_.chimney.colour, 0}, true);
  }

  void AddTower(Section& section, const Segment& top, float roofTop) {
    const TowerRecipe& tower = *recipe_.tower;
    const float width = std::min(dice_.Draw(tower.width), 0.8f * std::min(top.width, top.depth));
    const float base = Height(storeys_);
    // The drawn height counts from the roof's highest point, while the box starts at the wall top
    // and passes through the roof.
    const float towerTop = roofTop + dice_.Draw(tower.height);
    const glm::vec3 colour = tower.colour ? *tower.colour : wall_;
    Add(section, "Tower", BoxPoints({-width / 2, base, -width / 2}, {width / 2, towerTop, width / 2}), {colour, 0}, true);
    AddRoof(section, width, width, towerTop, tower.roof, dice_.Pick(tower.roof.colours), "Tower Roof");

    // Windows a storey up the part that stands clear of the roof, a clock at the top of its front.
    const std::vector<Wall> walls = WallsOf(width, width);
    float windowsTop = towerTop;
    if (tower.clock) {
      const float radius = std::min(width * 0.36f, 1.4f);
      // On a tower 3 m wide the radius is 1.08, and the rim ends 0.35 under the top. Windows then
      // stop 0.3 below the clock on all four walls, though only the front has one.
      const float up = towerTop - radius - 0.35f;
      Add(section, "Clock", Disc(walls[0], 0, up, radius), {*tower.clock, night_ ? 0.7f : 0.0f}, false);
      windowsTop = up - radius - 0.3f;
    }
    if (!recipe_.windows) return;
    const glm::vec2 size = glm::min(recipe_.windows->size, glm::vec2(width - 0.6f, storeyHeight_ - 0.7f));
    if (size.x < 0.25f) return;
    // The first window is centred 0.55 of a storey above the roof. The loop steps by the storey
    // height, which must be above 0 for it to end.
    for (float up = roofTop + storeyHeight_ * 0.55f; up + size.y / 2 < windowsTop; up += storeyHeight_)
      for (const Wall& wall : walls)
        Add(section, "Window", Panel(wall, 0, up, size),
            WindowLook(recipe_.windows->colour, recipe_.windows->lit, recipe_.windows->litChance), false);
  }

  void AddShape(Section& section, const ShapeRecipe& shape);

  const StructureRecipe& recipe_;
  bool night_;
  Dice& dice_;
  float width_ = 0, depth_ = 0, storeyHeight_ = 0;
  // split_ is the first storey that goes to the upper section, and equals storeys_ when none does.
  // front_ and side_ stay 0 when the recipe has no windows.
  int storeys_ = 1, split_ = 1, front_ = 0, side_ = 0;
  glm::vec3 wall_{1}, roofColour_{1};
  std::vector<Segment> segments_;
};

// `at` is the middle of the shape's foot, not of its body, so the ball is raised by half its
// height to stand on it.
std::vector<glm::vec3> ShapePoints(const ShapeRecipe& shape) {
  const glm::vec2 radius(shape.size.x / 2, shape.size.z / 2);
  switch (shape.type) {
    case ShapeType::Box:
      return BoxPoints(shape.at - glm::vec3(radius.x, 0, radius.y), shape.at + glm::vec3(radius.x, shape.size.y, radius.y));
    case ShapeType::Cylinder: return PrismPoints(shape.at, radius, shape.size.y, shape.sides);
    case ShapeType::Cone: return PrismPoints(shape.at, radius, shape.size.y, shape.sides, 0);
    case ShapeType::Sphere:
      return BallPoints(shape.at + glm::vec3(0, shape.size.y / 2, 0), shape.size / 2.0f, shape.sides,
                        std::max(2, shape.sides / 2 - 1));
  }
  return {};
}

void BuildingMaker::AddShape(Section& section, const ShapeRecipe& shape) {
  Add(section, "Shape", ShapePoints(shape), {shape.colour, shape.glow}, shape.solid);
}

StructureModel MakeTree(const StructureRecipe& recipe, Dice& dice) {
  const float trunkHeight = dice.Draw(recipe.trunk.height);
  const float trunkWidth = dice.Draw(recipe.trunk.width);
  const float crownWidth = dice.Draw(recipe.crown.width);
  const float crownHeight = dice.Draw(recipe.crown.height);
  const int layers = dice.Draw(recipe.crown.layers);
  Section section;
  // The trunk reaches up into the crown, so no gap shows between them.
  Add(section, "Trunk",
      PrismPoints({0, 0, 0}, glm::vec2(trunkWidth / 2), trunkHeight + crownHeight * 0.3f, 6, 0.75f),
      {recipe.trunk.colour, 0}, true);
  glm::vec3 crownColour = dice.Pick(recipe.crown.colours);
  const glm::vec3 firstColour = crownColour;
  if (recipe.crown.shape == CrownShape::Round) {
    glm::vec3 centre(0, trunkHeight + crownHeight * 0.4f, 0);
    glm::vec3 radii(crownWidth / 2, crownHeight / 2, crownWidth / 2 * dice.Between(0.88f, 1.0f));
    for (int layer = 0; layer < layers; ++layer) {
      Add(section, "Crown", BallPoints(centre, radii, 8, 3), {crownColour, 0}, true);
      // Each further ball smaller, higher and a little aside.
      // z before x, one draw a statement: the order of a call's arguments is the compiler's
      // to choose, and the trees were made with z drawn first.
      const float asideZ = dice.Between(-0.18f, 0.18f) * crownWidth;
      const float asideX = dice.Between(-0.18f, 0.18f) * crownWidth;
      // Moved by the present radius before it shrinks: after a ball of radius 1 the next is
      // centred 0.85 higher with radius 0.62, so the two overlap.
      centre += glm::vec3(asideX, radii.y * 0.85f, asideZ);
      radii *= 0.62f;
      crownColour = dice.Pick(recipe.crown.colours);
    }
  } else {
    // Tiers overlap, each starting 0.55 of a tier above the last, and together they span
    // crownHeight: 4.2 m in three layers gives tiers of 2, starting at 0, 1.1 and 2.2.
    const float tier = crownHeight / (1 + 0.55f * static_cast<float>(layers - 1));
    for (int layer = 0; layer < layers; ++layer) {
      const float base = trunkHeight * 0.8f + static_cast<float>(layer) * tier * 0.55f;
      const float radius = crownWidth / 2 * (1 - 0.22f * static_cast<float>(layer));
      Add(section, "Crown", PrismPoints({0, base, 0}, glm::vec2(radius), tier, 8, 0), {crownColour, 0}, true);
      crownColour = dice.Pick(recipe.crown.colours);
    }
  }
  Bound(section);
  StructureModel model;
  model.lower = std::move(section);
  model.inner = {recipe.inner ? *recipe.inner : Darker(firstColour, 0.45f), 0};
  model.footprint = {crownWidth, crownWidth};
  return model;
}

StructureModel MakeShapes(const StructureRecipe& recipe) {
  Section section;
  for (const ShapeRecipe& shape : recipe.shapes)
    Add(section, "Shape", ShapePoints(shape), {shape.colour, shape.glow}, shape.solid);
  Bound(section);
  StructureModel model;
  const auto firstSolid = std::find_if(recipe.shapes.begin(), recipe.shapes.end(), [](const ShapeRecipe& s) { return s.solid; });
  model.inner = {recipe.inner ? *recipe.inner : Darker(firstSolid->colour, 0.35f), 0};
  // Measured about the origin, not the shapes' own middle: x from -1 to 3 gives a width of 6. It
  // reads the bounds, so Bound comes before it and the move after.
  model.footprint = 2.0f * glm::max(glm::abs(glm::vec2(section.min.x, section.min.z)),
                                    glm::abs(glm::vec2(section.max.x, section.max.z)));
  model.lower = std::move(section);
  return model;
}

}  // namespace

MeshData Section::Mesh() const { return fracture::IntactMesh(parts); }

// Adds up the bounding boxes of the solid parts: one that is 2 by 3 by 2 overall counts 12, be it
// a box or a cone. Where parts overlap, the shared space counts more than once.
float Section::SolidBoxVolume() const {
  float volume = 0;
  for (const ConvexPart& part : parts) {
    if (!part.solid || part.points.empty()) continue;
    glm::vec3 low = part.points[0], high = part.points[0];
    for (const glm::vec3& p : part.points) {
      low = glm::min(low, p);
      high = glm::max(high, p);
    }
    const glm::vec3 size = high - low;
    volume += size.x * size.y * size.z;
  }
  return volume;
}

// Only buildings heed `room` and `night`; a tree or a shape may come out larger than the room,
// which shows in the model's footprint.
StructureModel BuildStructure(const StructureRecipe& recipe, glm::vec2 room, bool night, Dice& dice) {
  switch (recipe.kind) {
    case StructureKind::Building: return BuildingMaker(recipe, room, night, dice).Make();
    case StructureKind::Tree: return MakeTree(recipe, dice);
    case StructureKind::Shape: return MakeShapes(recipe);
  }
  return {};
}

std::vector<ConvexPart> BrokenParts(const StructureRecipe& recipe, const Section& section) {
  // A copy, so the section keeps its own looks; only a tree's parts are darkened.
  std::vector<ConvexPart> parts = section.parts;
  if (recipe.kind == StructureKind::Tree)
    for (ConvexPart& part : parts) part.look.colour = Darker(part.look.colour, recipe.burnt);
  return parts;
}

}  // namespace rubble::towngen
