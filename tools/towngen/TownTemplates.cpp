/*
 * Turns a placed town and its broken pieces into template documents and writes them as text.
 * TownTemplate makes an object for each structure and prop and sorts them into named groups under
 * the root; PiecesTemplate makes the document of one set of pieces; DocumentText writes either
 * out. Objects of a town refer to one another by id, and the ids all come from one Ids, so they
 * stay unique across its structures. The JSON is the ordered kind: fields are written in the order
 * they were added, and changing that order changes the files.
 */
#include "towngen/TownTemplates.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace rubble::towngen {
namespace {

using nlohmann::ordered_json;

// Numbers are written to the millimetre, so the text is short and the same on every machine.
double Num(float value) {
  const double rounded = std::round(static_cast<double>(value) * 1000.0) / 1000.0;
  // A tiny negative such as -0.0002 rounds to minus zero, which would be written "-0.0"; this
  // makes it plain zero.
  return rounded == 0 ? 0.0 : rounded;
}

ordered_json Vec(glm::vec3 v) { return ordered_json::array({Num(v.x), Num(v.y), Num(v.z)}); }

ordered_json Component(const char* type, ordered_json fields) {
  ordered_json component = {{"type", type}};
  if (!fields.empty()) component["fields"] = std::move(fields);
  return component;
}

ordered_json Ref(int id) { return {{"ref", id}}; }
ordered_json TemplateRef(const std::string& name) { return {{"template", name}}; }

// Writes a field only where it differs from the plain case: size when it is not 1 on each axis,
// castShadows when it is off.
ordered_json Renderer(const std::string& mesh, glm::vec3 size, const std::string& material, bool shadows = true) {
  ordered_json fields = {{"mesh", mesh}};
  if (size != glm::vec3(1)) fields["size"] = Vec(size);
  fields["material"] = material;
  if (!shadows) fields["castShadows"] = false;
  return Component("MeshRenderer", std::move(fields));
}

// The trigger names as ignored the layer that PiecesTemplate gives its colliders, so flying pieces
// do not set it off; a solid box leaves both fields out.
ordered_json Box(glm::vec3 min, glm::vec3 max, bool trigger) {
  ordered_json fields;
  if (trigger) fields["isTrigger"] = true;
  fields["center"] = Vec((min + max) * 0.5f);
  fields["size"] = Vec(max - min);
  if (trigger) fields["ignoresLayers"] = ordered_json::array({kDebrisLayer});
  return Component("BoxCollider", std::move(fields));
}

// Hands out the ids of one document's objects.
class Ids {
public:
  int Next() { return next_++; }

private:
  int next_ = 1;
};

// The break of a section: which behaviour, the striking object's explosion, the pieces.
ordered_json Break(const StructureEntry& structure, const SectionEntry& section, int piecesId,
                   std::optional<int> separateModel) {
  const StructureRecipe& recipe = *structure.recipe;
  const bool tree = recipe.kind == StructureKind::Tree;
  ordered_json fields = {{"gameManager", {{"scene", "Game Manager"}}}};
  // An upper section's model is a child of the object with the trigger, so the break is told where
  // to find the renderer. A lower section has its renderer beside the break and passes nothing.
  if (separateModel) {
    fields["hasNotRenderer"] = true;
    fields["renderer"] = Ref(*separateModel);
  }
  // The recipe's number becomes part of the field's name: a smash of 3 sets "building3".
  fields["building" + std::to_string(recipe.smash)] = true;
  fields["explosion"] = TemplateRef(kStrikeExplosion);
  fields["buildingExplosion"] = TemplateRef(kBuildingExplosion);
  fields["pieces"] = Ref(piecesId);
  // Throw the pieces over the whole section, harder for a small one.
  const glm::vec3 size = section.max - section.min;
  const float reach = std::max(size.x, std::max(size.y, size.z));
  // A section reaching 10 would get 7.8 and is held to 7, one of 30 gets 5.4, and from about 42 on
  // it stays at 4. Trees take 4 whatever their size.
  fields["blastSpeed"] = Num(tree ? 4.0f : std::clamp(9.0f - reach * 0.12f, 4.0f, 7.0f));
  // Grows with the section, 10.5 for a reach of 10, and stays at 5 for a reach below about 2.7.
  fields["blastRadius"] = Num(std::max(5.0f, reach * 0.75f + 3));
  return Component(tree ? "OnTriggerBurnTrees" : "OnTriggerEnablePieces", std::move(fields));
}

// The levels by name: a structure's load reads none of them, the town's DebrisPreload the
// stored one.
ordered_json Debris(const SectionEntry& section) {
  return Component("DebrisDetail", {{"low", section.pieces[0]}, {"medium", section.pieces[1]}, {"high", section.pieces[2]}});
}

// A trigger of its own around the section for the break, a solid box inside it that stands in
// the way of falling pieces and bombs until the break switches it off.
constexpr float kTriggerMargin = 0.25f;

// The object itself carries the intact model, the trigger and the break. Its children are the
// solid box, the pieces and, for a structure with an upper section, a second trigger and its own
// pieces.
ordered_json StructureObject(const StructureEntry& structure, Ids& ids) {
  const std::string& tag = structure.recipe->tag;
  const SectionEntry& lower = structure.lower;
  // Drawn together before any object is made, since the break refers to the pieces and the pieces
  // to the solid.
  const int id = ids.Next(), solidId = ids.Next(), piecesId = ids.Next();
  ordered_json object = {{"id", id}, {"name", structure.name}, {"tag", tag}, {"position", Vec(structure.position)}};
  if (structure.yaw != 0) object["euler"] = Vec({0, structure.yaw, 0});
  object["components"] = ordered_json::array(
      {Renderer(lower.mesh, glm::vec3(1), kVertexMaterial),
       Box(lower.min - kTriggerMargin, lower.max + kTriggerMargin, true), Break(structure, lower, piecesId, {})});
  ordered_json solid = {{"id", solidId}, {"name", "Solid"}, {"tag", tag},
                        {"components", ordered_json::array({Box(lower.solidMin, lower.solidMax, false)})}};
  // Starts inactive, so the pieces and their components wait for the break to switch them on.
  ordered_json pieces = {{"id", piecesId}, {"name", "Pieces"}, {"active", false}};
  pieces["components"] = ordered_json::array({Component("OnEnableDisableBoxCollider", {{"col", Ref(solidId)}}), Debris(lower)});
  ordered_json children = ordered_json::array({std::move(solid)});
  // The pieces object may get one more component here, so it is moved into the children only
  // inside each branch.
  if (structure.upper) {
    const SectionEntry& upper = *structure.upper;
    const int upperId = ids.Next(), modelId = ids.Next(), upperSolidId = ids.Next(), upperPiecesId = ids.Next();
    // The base's pieces bring the top down with them: its pieces shown, its model and its
    // trigger gone.
    pieces["components"].push_back(Component("OnEnableDisableUpperBuilding", {{"shattered1", Ref(upperPiecesId)},
                                                                              {"shattered2", Ref(upperPiecesId)},
                                                                              {"buildings", Ref(modelId)},
                                                                              {"buildings2", Ref(upperId)}}));
    children.push_back(std::move(pieces));
    // Has no renderer of its own: the model is a child with its own id, so it can be hidden apart
    // from the trigger.
    ordered_json top = {{"id", upperId}, {"name", "Upper"}, {"tag", tag}};
    top["components"] = ordered_json::array(
        {Box(upper.min - kTriggerMargin, upper.max + kTriggerMargin, true), Break(structure, upper, upperPiecesId, modelId)});
    top["children"] = ordered_json::array(
        {{{"id", modelId}, {"name", "Model"}, {"components", ordered_json::array({Renderer(upper.mesh, glm::vec3(1), kVertexMaterial)})}},
         {{"id", upperSolidId}, {"name", "Solid"}, {"tag", tag},
          {"components", ordered_json::array({Box(upper.solidMin, upper.solidMax, false)})}}});
    children.push_back(std::move(top));
    // A sibling of Upper and not its child, so switching Upper off does not take the pieces with
    // it.
    ordered_json upperPieces = {{"id", upperPiecesId}, {"name", "Upper Pieces"}, {"active", false}};
    upperPieces["components"] =
        ordered_json::array({Component("OnEnableDisableBoxCollider", {{"col", Ref(upperSolidId)}}), Debris(upper)});
    children.push_back(std::move(upperPieces));
  } else {
    children.push_back(std::move(pieces));
  }
  object["children"] = std::move(children);
  return object;
}

ordered_json Placed(const std::string& name, glm::vec2 at, float y, Facing facing) {
  ordered_json object = {{"name", name}, {"position", Vec({at.x, y, at.y})}};
  if (const float yaw = FacingYaw(facing); yaw != 0) object["euler"] = Vec({0, yaw, 0});
  return object;
}

ordered_json Part(const std::string& name, glm::vec3 at, ordered_json renderer) {
  return {{"name", name}, {"position", Vec(at)}, {"components", ordered_json::array({std::move(renderer)})}};
}

// A street lamp whose arm reaches out towards -z in its own frame.
ordered_json Lamp(const Prop& prop, int number, bool night) {
  // The parts fit together by their numbers: the pole is 5.4 high about 2.7 and so stands on the
  // ground, and the arm, 1.2 long about -0.45, reaches to -1.05, just past the middle of the head
  // and bulb at -0.9.
  ordered_json lamp = Placed("Lamp " + std::to_string(number), prop.at, 0, prop.facing);
  ordered_json bulb = Part("Bulb", {0, 5.0f, -0.9f}, Renderer("sphere", {0.5f, 0.3f, 0.5f}, "glow", false));
  if (night)
    bulb["components"].push_back(Component(
        "Light", {{"type", "point"}, {"intensity", 2.6}, {"range", 13}, {"colour", ordered_json::array({1, 0.78, 0.45, 1})}}));
  lamp["children"] = ordered_json::array({Part("Pole", {0, 2.7f, 0}, Renderer("cylinder", {0.2f, 5.4f, 0.2f}, "metal")),
                                          Part("Arm", {0, 5.3f, -0.45f}, Renderer("box", {0.12f, 0.12f, 1.2f}, "metal")),
                                          Part("Head", {0, 5.2f, -0.9f}, Renderer("box", {0.7f, 0.25f, 0.9f}, "metal")),
                                          std::move(bulb)});
  return lamp;
}

// A parked car, its bonnet towards -z in its own frame.
ordered_json Car(const Prop& prop, int number) {
  // The body is 1 high about 0.75, from 0.25 to 1.25 above the ground; the cabin, 0.8 high and
  // centred 0.9 further up, starts at 1.25, right on top of it.
  ordered_json car = Placed("Car " + std::to_string(number), prop.at, 0.75f, prop.facing);
  car["components"] = ordered_json::array({Renderer("box", {1.9f, 1, 4}, prop.material)});
  car["children"] = ordered_json::array({Part("Cabin", {0, 0.9f, 0.2f}, Renderer("box", {1.7f, 0.8f, 2.2f}, "glass")),
                                         Part("Wheels", {0, -0.35f, 0}, Renderer("box", {2, 0.5f, 3}, "asphalt", false))});
  return car;
}

ordered_json Group(const std::string& name, ordered_json children) {
  return {{"name", name}, {"children", std::move(children)}};
}

void WriteValue(const ordered_json& value, int depth, std::string& out);

// Objects holding lists of objects get one object a line; everything else is written compact.
void WriteObject(const ordered_json& object, int depth, std::string& out) {
  out += '{';
  bool first = true;
  for (auto item = object.begin(); item != object.end(); ++item) {
    if (!first) out += ", ";
    first = false;
    out += ordered_json(item.key()).dump() + ": ";
    WriteValue(item.value(), depth, out);
  }
  out += '}';
}

void WriteValue(const ordered_json& value, int depth, std::string& out) {
  // Only objects with children or a root are opened up; one without goes on a single line.
  const bool nests = value.is_object() && (value.contains("children") || value.contains("root"));
  if (!nests) {
    // The emptiness test has to come before value[0]. Lists of components hold objects with
    // neither name nor template, so they stay compact.
    if (value.is_array() && !value.empty() && value[0].is_object() &&
        (value[0].contains("name") || value[0].contains("template"))) {
      out += "[\n";
      for (std::size_t i = 0; i < value.size(); ++i) {
        // Only lists deepen the indent, two spaces a level: the objects in the root's children
        // start at 2, theirs at 4.
        out += std::string(static_cast<std::size_t>(depth + 1) * 2, ' ');
        WriteValue(value[i], depth + 1, out);
        out += i + 1 < value.size() ? ",\n" : "]";
      }
      return;
    }
    out += value.dump();
    return;
  }
  WriteObject(value, depth, out);
}

}  // namespace

ordered_json TownTemplate(const TownEntry& town) {
  Ids ids;
  ordered_json buildings = ordered_json::array(), trees = ordered_json::array();
  for (const StructureEntry& structure : town.structures)
    (structure.recipe->kind == StructureKind::Tree ? trees : buildings).push_back(StructureObject(structure, ids));

  ordered_json lamps = ordered_json::array(), cars = ordered_json::array(), parks = ordered_json::array();
  for (const Prop& prop : town.props) {
    switch (prop.kind) {
      case Prop::Kind::Lamp: lamps.push_back(Lamp(prop, static_cast<int>(lamps.size()) + 1, town.night)); break;
      case Prop::Kind::Car: cars.push_back(Car(prop, static_cast<int>(cars.size()) + 1)); break;
      case Prop::Kind::Lawn:
        parks.push_back(Part("Lawn", {prop.at.x, 0.025f, prop.at.y},
                             Renderer("plane", {prop.size.x, 1, prop.size.y}, prop.material, false)));
        break;
      case Prop::Kind::Pond:
        parks.push_back(Part("Pond", {prop.at.x, 0.06f, prop.at.y},
                             Renderer("cylinder", {prop.size.x, 0.1f, prop.size.y}, prop.material, false)));
        break;
      case Prop::Kind::Bench: {
        ordered_json bench = Placed("Bench", prop.at, 0.5f, prop.facing);
        bench["components"] = ordered_json::array({Renderer("box", {prop.size.x, 0.5f, prop.size.y}, prop.material)});
        parks.push_back(std::move(bench));
        break;
      }
    }
  }
  // The roads come in by reference, as the first child, ahead of the groups.
  ordered_json children = ordered_json::array({{{"template", town.roads}}});
  // Pointers, because a braced list holds const copies: the group behind the pointer can still be
  // moved out. An empty group is left out.
  for (auto& [name, group] : {std::pair{"Buildings", &buildings}, std::pair{"Trees", &trees},
                              std::pair{"Street Lamps", &lamps}, std::pair{"Cars", &cars}, std::pair{"Parks", &parks}})
    if (!group->empty()) children.push_back(Group(name, std::move(*group)));
  ordered_json root = {{"name", town.label}, {"components", ordered_json::array({Component("DebrisPreload", {})})},
                       {"children", std::move(children)}};
  return {{"format", "rubble-template"}, {"version", 1}, {"root", std::move(root)}};
}

ordered_json PiecesTemplate(const std::string& name, const std::string& tag, const std::vector<PieceEntry>& pieces,
                            float density) {
  ordered_json children = ordered_json::array();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const PieceEntry& piece = pieces[i];
    ordered_json object = {{"name", "Piece " + std::to_string(i + 1)}, {"tag", tag}, {"position", Vec(piece.centre)}};
    // The piece collides as its hull and is drawn as its mesh. The mass has a floor: a volume of
    // 0.01 at density 2 would give 0.02 and is raised to 0.05.
    object["components"] = ordered_json::array(
        {Renderer(piece.mesh, glm::vec3(1), kVertexMaterial),
         Component("MeshCollider", {{"mesh", piece.hull}, {"convex", true}, {"layer", kDebrisLayer}}),
         Component("RigidBody", {{"mass", Num(std::max(0.05f, piece.volume * density))}}),
         Component("SettledDebris", {}), Component("OnTriggerGravityUp", {})});
    children.push_back(std::move(object));
  }
  return {{"format", "rubble-template"}, {"version", 1}, {"root", Group(name, std::move(children))}};
}

std::string DocumentText(const ordered_json& document) {
  std::string out;
  WriteValue(document, 0, out);
  out += '\n';
  return out;
}

// Each run of other characters becomes one dash, with none at either end: "Old Mill (2)" gives
// "old-mill-2". A name with no letter or digit gives an empty text.
std::string Slug(const std::string& name) {
  std::string slug;
  for (const char c : name) {
    // The cast matters for bytes above 127, which as a negative char are out of isalnum's range.
    if (std::isalnum(static_cast<unsigned char>(c))) {
      slug += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else if (!slug.empty() && slug.back() != '-') {
      slug += '-';
    }
  }
  while (!slug.empty() && slug.back() == '-') slug.pop_back();
  return slug;
}

}  // namespace rubble::towngen
