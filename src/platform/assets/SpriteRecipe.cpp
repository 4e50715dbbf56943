/*
 * Reads a JSON recipe into shapes, rasterises them and returns the image with its stretching and
 * shading values. MakeSpriteFromRecipe picks a reader by the recipe's kind, and each reader first
 * rejects keys it does not know, then reads values through small helpers that fill in defaults and
 * check ranges. A Place travels down through these calls and grows with each key or index, so an
 * error thrown deep inside still names the file and the exact value. The gradient is read last and
 * stays outside the pixels.
 */
#include "platform/assets/SpriteRecipe.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "platform/assets/IconShapes.h"
#include "platform/assets/ShapeRaster.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/UnknownKey.h"
#include "platform/scene/ContentError.h"

namespace rubble {
namespace {

// Where in the recipe a value is, for messages: `file: "key"` or `file: shapes[2].radius`.
class Place {
public:
  Place(std::string file, std::string path) : file_(std::move(file)), path_(std::move(path)) {}
  // Only the first key gets quotes: Key("shapes"), then Index(2), then Key("radius") gives the
  // path "shapes"[2].radius.
  Place Key(const std::string& key) const { return {file_, path_.empty() ? "\"" + key + "\"" : path_ + "." + key}; }
  Place Index(std::size_t index) const { return {file_, path_ + "[" + std::to_string(index) + "]"}; }
  // Being noreturn, it lets the readers use a found value straight after the check that guards it,
  // and end a function without a return.
  [[noreturn]] void Fail(const std::string& message) const {
    throw ContentError(file_ + ": " + (path_.empty() ? "" : path_ + ": ") + message);
  }

private:
  std::string file_;
  std::string path_;
};

// Runs before any value is read, since the helpers take an absent key as a wish for the default: a
// misspelt "raduis" would otherwise be ignored in silence.
void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> keys, const Place& place) {
  if (!object.is_object()) place.Fail("expected an object");
  if (const std::string* key = UnknownKey(object, keys)) place.Fail("unknown key \"" + *key + "\"");
}

// The fallback is returned as it is, without the range check, so a caller may pass a default that
// depends on other values. Both bounds are allowed values.
float Number(const nlohmann::json& object, const char* key, float fallback, float low, float high, const Place& at) {
  const auto found = object.find(key);
  if (found == object.end()) return fallback;
  const Place place = at.Key(key);
  if (!found->is_number()) place.Fail("expected a number");
  const float value = found->get<float>();
  // Written as a negated test so that NaN, which fails every comparison, is refused too.
  if (!(value >= low && value <= high))
    place.Fail(found->dump() + " is out of range (" + nlohmann::json(low).dump() + " to " + nlohmann::json(high).dump() + ")");
  return value;
}

// The conversion reports only what is wrong with the value; the catch turns its FieldError into a
// ContentError that also says where the value stands.
glm::vec4 Colour(const nlohmann::json& object, const char* key, glm::vec4 fallback, const Place& at) {
  const auto found = object.find(key);
  if (found == object.end()) return fallback;
  try {
    return fieldjson::ToVec4(*found);
  } catch (const FieldError& error) {
    at.Key(key).Fail(error.what());
  }
}

glm::vec2 Point(const nlohmann::json& value, const Place& place) {
  try {
    return fieldjson::ToVec2(value);
  } catch (const FieldError& error) {
    place.Fail(error.what());
  }
}

glm::vec2 RequiredPoint(const nlohmann::json& object, const char* key, const Place& at) {
  const auto found = object.find(key);
  if (found == object.end()) at.Fail("\"" + std::string(key) + "\" is missing");
  return Point(*found, at.Key(key));
}

// The least count is what the shape needs: 3 for a polygon, 2 for a line. A missing list is
// reported against the shape, a bad one against "points", and a bad point with its index.
std::vector<glm::vec2> Points(const nlohmann::json& object, std::size_t least, const Place& at) {
  const auto found = object.find("points");
  const Place place = at.Key("points");
  if (found == object.end()) at.Fail("\"points\" is missing");
  if (!found->is_array() || found->size() < least) place.Fail("expected a list of at least " + std::to_string(least) + " points");
  std::vector<glm::vec2> points;
  for (std::size_t i = 0; i < found->size(); ++i) points.push_back(Point((*found)[i], place.Index(i)));
  return points;
}

// The pixel size of a picture: "size" as one number (a square) or [width, height].
glm::ivec2 PixelSize(const nlohmann::json& recipe, const Place& at) {
  constexpr int kLargest = 1024;
  const auto found = recipe.find("size");
  if (found == recipe.end()) return {64, 64};
  const Place place = at.Key("size");
  glm::vec2 size;
  if (found->is_number()) size = glm::vec2(found->get<float>());
  else size = Point(*found, place);
  // The range is tested before rounding, so 0.8 is refused although it would round to 1, while
  // 63.6 passes and becomes 64. The upper limit also bounds the memory one picture can take.
  if (!(size.x >= 1 && size.y >= 1 && size.x <= kLargest && size.y <= kLargest))
    place.Fail(found->dump() + " is out of range (1 to " + std::to_string(kLargest) + " pixels)");
  return glm::ivec2(glm::round(size));
}

// The colours go into the sprite for drawing time and leave the rasterised pixels alone. Without a
// gradient the sprite keeps its white shades, which change nothing when multiplied; a gradient
// with one end given leaves the other white.
void ReadGradient(const nlohmann::json& recipe, Sprite& sprite, const Place& at) {
  const auto found = recipe.find("gradient");
  if (found == recipe.end()) return;
  const Place place = at.Key("gradient");
  CheckKeys(*found, {"top", "bottom"}, place);
  sprite.shadeTop = Colour(*found, "top", {1, 1, 1, 1}, place);
  sprite.shadeBottom = Colour(*found, "bottom", {1, 1, 1, 1}, place);
}

// Radius and border width are given in canvas units and multiplied by pixelsPerUnit to get pixels.
// The picture is made just large enough for its corners, because its drawn size comes from
// stretching the middle.
Sprite RoundedRect(const nlohmann::json& recipe, const Place& at) {
  CheckKeys(recipe, {"format", "version", "kind", "radius", "borderWidth", "fill", "borderColour", "gradient", "pixelsPerUnit"},
            at);
  const float radius = Number(recipe, "radius", 8, 0, 256, at);
  const float borderWidth = Number(recipe, "borderWidth", 0, 0, 256, at);
  const float perUnit = Number(recipe, "pixelsPerUnit", 4, 0.25f, 16, at);
  // The corners keep their pixels; a small plain middle is what stretches.
  const int inset = static_cast<int>(std::ceil(std::max(radius, borderWidth) * perUnit)) + 1;
  // Leaves two pixels between the insets. With the defaults, radius 8 at 4 pixels per unit is 32
  // pixels, so inset is 33 and side 68, and the kept edges are 33 / 4 = 8.25 units wide.
  const int side = inset * 2 + 2;
  Shape rect;
  rect.kind = Shape::Kind::Rect;
  rect.points = {{0, 0}, {side, side}};
  rect.radius = radius * perUnit;
  rect.colour = Colour(recipe, "fill", {1, 1, 1, 1}, at);
  rect.border = borderWidth * perUnit;
  rect.borderColour = Colour(recipe, "borderColour", {0, 0, 0, 1}, at);
  Sprite sprite;
  // The view is as large as the image, so the shape's coordinates are pixels.
  sprite.image = RasteriseShapes({rect}, glm::vec2(side), side, side);
  sprite.sliceInset = static_cast<float>(inset);
  sprite.pixelsPerUnit = perUnit;
  ReadGradient(recipe, sprite, at);
  return sprite;
}

// Makes both the filled circle and the ring, which differ in their keys and in which part carries
// the main colour. The circle is centred and fits the shorter side: a size of [64, 32] gives
// centre (32, 16) and radius 16.
Sprite Round(const nlohmann::json& recipe, bool ring, const Place& at) {
  if (ring) CheckKeys(recipe, {"format", "version", "kind", "size", "thickness", "colour", "gradient"}, at);
  else CheckKeys(recipe, {"format", "version", "kind", "size", "fill", "borderWidth", "borderColour", "gradient"}, at);
  const glm::ivec2 size = PixelSize(recipe, at);
  const float diameter = static_cast<float>(std::min(size.x, size.y));
  Shape circle;
  circle.kind = Shape::Kind::Circle;
  circle.points = {glm::vec2(size) * 0.5f};
  circle.radius = diameter * 0.5f;
  if (ring) {
    // A fully transparent fill leaves just the border visible, and that border is the ring. Its
    // default thickness is an eighth of the diameter, 8 pixels at size 64.
    circle.colour = {0, 0, 0, 0};
    circle.border = Number(recipe, "thickness", diameter / 8, 0.5f, diameter / 2, at);
    circle.borderColour = Colour(recipe, "colour", {1, 1, 1, 1}, at);
  } else {
    circle.colour = Colour(recipe, "fill", {1, 1, 1, 1}, at);
    circle.border = Number(recipe, "borderWidth", 0, 0, diameter / 2, at);
    circle.borderColour = Colour(recipe, "borderColour", {0, 0, 0, 1}, at);
  }
  Sprite sprite;
  sprite.image = RasteriseShapes({circle}, glm::vec2(size), size.x, size.y);
  ReadGradient(recipe, sprite, at);
  return sprite;
}

Sprite Icon(const nlohmann::json& recipe, const Place& at) {
  CheckKeys(recipe, {"format", "version", "kind", "icon", "size", "colour", "rotate", "gradient"}, at);
  const auto name = recipe.find("icon");
  if (name == recipe.end()) at.Fail("\"icon\" is missing");
  if (!name->is_string()) at.Key("icon").Fail("expected an icon name");
  std::optional<std::vector<Shape>> shapes = IconShapes(name->get<std::string>());
  if (!shapes) {
    std::string known;
    for (std::string_view each : IconNames()) known += (known.empty() ? "" : ", ") + std::string(each);
    // Lists the known names so that a typing mistake can be put right from the message alone.
    at.Key("icon").Fail("no icon \"" + name->get<std::string>() + "\" (there are " + known + ")");
  }
  const glm::vec4 colour = Colour(recipe, "colour", {1, 1, 1, 1}, at);
  const float rotate = Number(recipe, "rotate", 0, -360, 360, at);
  // Turns the shapes about the middle of the icon box before they become pixels, so the edges are
  // rasterised at their final angle.
  std::vector<Shape> turned = RotateShapes(*shapes, rotate, glm::vec2(kIconBox / 2));
  for (Shape& shape : turned) {
    // Multiplying keeps the differences between the icon's parts: a transparent part stays
    // transparent, and an alpha of 0.5 under a colour with alpha 0.5 ends at 0.25.
    shape.colour *= colour;
    shape.borderColour *= colour;
  }
  const glm::ivec2 size = PixelSize(recipe, at);
  Sprite sprite;
  sprite.image = RasteriseShapes(turned, glm::vec2(kIconBox), size.x, size.y);
  ReadGradient(recipe, sprite, at);
  return sprite;
}

// The type is read first because it decides which other keys are allowed; the keys shared by
// several types are read after the branches.
Shape ReadShape(const nlohmann::json& item, const Place& at) {
  if (!item.is_object()) at.Fail("expected an object");
  const auto type = item.find("type");
  if (type == item.end() || !type->is_string()) at.Fail("\"type\" must be circle, rect, polygon or line");
  const std::string kind = type->get<std::string>();
  Shape shape;
  if (kind == "circle") {
    CheckKeys(item, {"type", "centre", "radius", "stroke", "colour", "border", "borderColour", "cut"}, at);
    shape.kind = Shape::Kind::Circle;
    shape.points = {RequiredPoint(item, "centre", at)};
    shape.radius = Number(item, "radius", 1, 0, 1e4f, at);
  } else if (kind == "rect") {
    CheckKeys(item, {"type", "min", "max", "radius", "stroke", "colour", "border", "borderColour", "cut"}, at);
    shape.kind = Shape::Kind::Rect;
    shape.points = {RequiredPoint(item, "min", at), RequiredPoint(item, "max", at)};
    shape.radius = Number(item, "radius", 0, 0, 1e4f, at);
  } else if (kind == "polygon") {
    CheckKeys(item, {"type", "points", "stroke", "colour", "border", "borderColour", "cut"}, at);
    shape.kind = Shape::Kind::Polygon;
    shape.points = Points(item, 3, at);
  } else if (kind == "line") {
    CheckKeys(item, {"type", "points", "width", "colour", "cut"}, at);
    shape.kind = Shape::Kind::Polyline;
    shape.points = Points(item, 2, at);
    // A line's "width" fills the same field as the "stroke" of the other shapes, but must be above
    // 0.
    shape.stroke = Number(item, "width", 1, 1e-3f, 1e4f, at);
  } else {
    at.Key("type").Fail("\"" + kind + "\" is not circle, rect, polygon or line");
  }
  // A line accepts none of these keys, and reading "stroke" here would replace the width just
  // stored with 0.
  if (shape.kind != Shape::Kind::Polyline) {
    shape.stroke = Number(item, "stroke", 0, 0, 1e4f, at);
    shape.border = Number(item, "border", 0, 0, 1e4f, at);
    shape.borderColour = Colour(item, "borderColour", {0, 0, 0, 1}, at);
  }
  shape.colour = Colour(item, "colour", {1, 1, 1, 1}, at);
  // Must be a real boolean, so 1 or "true" fails; without the key the shape keeps its default.
  if (const auto cut = item.find("cut"); cut != item.end()) {
    if (!cut->is_boolean()) at.Key("cut").Fail("expected true or false");
    shape.cut = cut->get<bool>();
  }
  return shape;
}

Sprite Shapes(const nlohmann::json& recipe, const Place& at) {
  CheckKeys(recipe, {"format", "version", "kind", "size", "viewBox", "shapes", "gradient"}, at);
  const glm::ivec2 size = PixelSize(recipe, at);
  glm::vec2 viewBox(kIconBox);
  // Checked first because operator[] on a const JSON object requires the key to exist.
  if (recipe.contains("viewBox")) {
    viewBox = Point(recipe["viewBox"], at.Key("viewBox"));
    if (!(viewBox.x > 0 && viewBox.y > 0)) at.Key("viewBox").Fail("must be above 0 both ways");
  }
  const auto list = recipe.find("shapes");
  if (list == recipe.end() || !list->is_array()) at.Fail("\"shapes\" must be a list of shapes");
  std::vector<Shape> shapes;
  // Keeps the order of the recipe's list. An empty list is accepted and passes no shapes on.
  for (std::size_t i = 0; i < list->size(); ++i) shapes.push_back(ReadShape((*list)[i], at.Key("shapes").Index(i)));
  Sprite sprite;
  sprite.image = RasteriseShapes(shapes, viewBox, size.x, size.y);
  ReadGradient(recipe, sprite, at);
  return sprite;
}

}  // namespace

// Starts with an empty path, so errors about the whole recipe name the file alone. Each reader's
// key list admits "format" and "version" without looking at their values.
Sprite MakeSpriteFromRecipe(const nlohmann::json& recipe, const std::string& file) {
  const Place top(file, "");
  if (!recipe.is_object()) top.Fail("expected a JSON object");
  const auto kind = recipe.find("kind");
  if (kind == recipe.end() || !kind->is_string()) top.Fail("\"kind\" must be roundedRect, circle, ring, icon or shapes");
  const std::string name = kind->get<std::string>();
  if (name == "roundedRect") return RoundedRect(recipe, top);
  if (name == "circle") return Round(recipe, false, top);
  if (name == "ring") return Round(recipe, true, top);
  if (name == "icon") return Icon(recipe, top);
  if (name == "shapes") return Shapes(recipe, top);
  top.Key("kind").Fail("\"" + name + "\" is not roundedRect, circle, ring, icon or shapes");
}

}  // namespace rubble
