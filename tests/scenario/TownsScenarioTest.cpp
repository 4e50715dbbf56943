// The generated towns in the real game: the real binary plays tests/scenario/towns.txt, which
// breaks one structure of every kind in the day town (a house at the medium debris level, the
// rest at the high one) and in the night town (at the low one), follows their pieces from the
// break to their sleep and on until they have sunk away, has the massive attack's blast break
// more and restarts each town. The dumps are checked against the pieces templates the build
// generated for those structures.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <functional>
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
const fs::path kGenerated = fs::path(RUBBLE_GENERATED_DIR) / "content" / "templates" / "towns";

// Faster than a piece lying still jitters: one thrown by a break.
constexpr float kMoving = 0.1f;

// What of a structure its break takes: all of it, all of it and the top standing on it, or the
// top alone.
enum class Broken { Whole, WithTop, TopOnly };

struct Struck {
  const char* path;   // below the town's object
  const char* level;  // the debris level of its pieces
  Broken broken;
};

struct Town {
  const char* name;  // its folder of generated templates and meshes
  const char* root;
  std::vector<Struck> rockets;  // struck by rockets, followed to the end
  std::vector<Struck> blasted;  // broken by the massive attack's blast, once the others are gone
};

const Town kTowns[] = {
    {"day",
     "Day Env/Day Town/",
     {{"Buildings/House 8", "medium", Broken::Whole},
      {"Buildings/Town Hall 1", "high", Broken::WithTop},
      {"Buildings/Cottage 8", "high", Broken::Whole},
      {"Buildings/Villa 1", "high", Broken::Whole},
      {"Buildings/Water Tower 1", "high", Broken::Whole},
      {"Trees/Pine 2", "high", Broken::Whole},
      {"Trees/Tree 12", "high", Broken::Whole}},
     {{"Buildings/House 1", "high", Broken::Whole},
      {"Buildings/Cottage 3", "high", Broken::Whole},
      {"Buildings/Villa 3", "high", Broken::Whole},
      {"Trees/Tree 15", "high", Broken::Whole},
      {"Trees/Pine 8", "high", Broken::Whole}}},
    {"night",
     "Night Env/Night Town/",
     {{"Buildings/Office 3", "low", Broken::TopOnly},
      {"Buildings/Shop 3", "low", Broken::Whole},
      {"Buildings/Shops and Flats 3", "low", Broken::Whole},
      {"Buildings/Apartments 2", "low", Broken::Whole},
      {"Buildings/Tower Block 2", "low", Broken::WithTop},
      {"Trees/Pine 1", "low", Broken::Whole},
      {"Trees/Tree 8", "low", Broken::Whole}},
     {{"Buildings/Office 3", "low", Broken::Whole},  // its base, below the top the rocket took
      {"Buildings/Shop 1", "low", Broken::Whole},
      {"Buildings/Shops and Flats 1", "low", Broken::Whole},
      {"Buildings/Apartments 1", "low", Broken::Whole},
      {"Buildings/Office 1", "low", Broken::WithTop},
      {"Buildings/Tower Block 1", "low", Broken::WithTop},
      {"Trees/Tree 1", "low", Broken::Whole}}},
};

std::string NameOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// "Town Hall 1" as the generated files name it: "town-hall-1".
std::string Slug(const std::string& name) {
  std::string slug;
  for (const char c : name) slug += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return slug;
}

// How many pieces the generated template `name` holds (towns/<name>.json).
std::size_t PiecesIn(const std::string& name) {
  const json document = json::parse(ReadText(kGenerated / (name + ".json")));
  return document["root"]["children"].size();
}

// The broken parts a break shows: the copy of the pieces template the level's break placed,
// and that template.
struct Part {
  std::string copy;
  std::string pieces;
};

std::vector<Part> PartsOf(const Town& town, const Struck& struck) {
  const std::string path = town.root + std::string(struck.path), name = NameOf(path);
  const std::string generated = std::string(town.name) + "/" + Slug(name);
  std::vector<Part> parts;
  if (struck.broken != Broken::TopOnly)
    parts.push_back({path + "/Pieces/" + name + " Pieces", generated + "-" + struck.level});
  if (struck.broken != Broken::Whole)
    parts.push_back({path + "/Upper Pieces/" + name + " Upper Pieces", generated + "-upper-" + struck.level});
  return parts;
}

// The pieces lying right below `copy`.
std::vector<const json*> PiecesBelow(const json& dump, const std::string& copy) {
  std::vector<const json*> pieces;
  for (const json& object : dump["objects"]) {
    const std::string path = object["path"].get<std::string>();
    if (path.starts_with(copy + "/Piece ") && path.find('/', copy.size() + 1) == std::string::npos)
      pieces.push_back(&object);
  }
  return pieces;
}

// One component of a dumped object, null when it has none.
const json& Component(const json& object, const std::string& type) {
  static const json kNone;
  for (const json& component : object["components"])
    if (component["type"] == type) return component;
  return kNone;
}

float Length(const json& vector) {
  return std::hypot(vector[0].get<float>(), vector[1].get<float>(), vector[2].get<float>());
}

std::size_t Count(const std::vector<const json*>& pieces, const std::function<bool(const json&)>& holds) {
  return static_cast<std::size_t>(std::count_if(pieces.begin(), pieces.end(), [&](const json* piece) {
    return holds(*piece);
  }));
}

bool RendererOn(const json& dump, const std::string& path) {
  return ComponentOf(dump, path, "MeshRenderer")["enabled"].get<bool>();
}

bool ColliderOn(const json& dump, const std::string& path) {
  return ComponentOf(dump, path, "BoxCollider")["enabled"].get<bool>();
}

// Standing as the town was loaded: the intact model shown, no pieces.
void ExpectIntact(const json& dump, const std::string& path, Broken broken) {
  SCOPED_TRACE(path);
  if (broken == Broken::TopOnly) {
    EXPECT_TRUE(Shown(dump, path + "/Upper/Model"));
    EXPECT_FALSE(Shown(dump, path + "/Upper Pieces"));
    return;
  }
  EXPECT_TRUE(RendererOn(dump, path));
  EXPECT_TRUE(ColliderOn(dump, path + "/Solid"));
  EXPECT_FALSE(Shown(dump, path + "/Pieces"));
  if (broken == Broken::WithTop) {
    EXPECT_TRUE(Shown(dump, path + "/Upper/Model"));
    EXPECT_FALSE(Shown(dump, path + "/Upper Pieces"));
  }
}

// Right after the break: the intact model off, the pieces of the level thrown out and moving.
void ExpectJustBroken(const json& dump, const Town& town, const Struck& struck) {
  const std::string path = town.root + std::string(struck.path);
  SCOPED_TRACE(path + " just broken");
  if (struck.broken == Broken::TopOnly) {
    EXPECT_TRUE(RendererOn(dump, path)) << "its base stands";
    EXPECT_FALSE(Shown(dump, path + "/Pieces"));
    EXPECT_FALSE(Shown(dump, path + "/Upper/Model"));
    EXPECT_FALSE(ColliderOn(dump, path + "/Upper/Solid"));
    EXPECT_TRUE(Shown(dump, path + "/Upper")) << "its trigger stays, as every broken structure's does";
  } else {
    EXPECT_FALSE(RendererOn(dump, path));
    EXPECT_FALSE(ColliderOn(dump, path + "/Solid"));
    EXPECT_TRUE(ColliderOn(dump, path)) << "its trigger stays";
    if (struck.broken == Broken::WithTop) {
      EXPECT_FALSE(Shown(dump, path + "/Upper")) << "the top's model and trigger are gone";
    }
  }
  const std::string meshes = "towns/" + std::string(town.name) + "/" + Slug(NameOf(path)) + "#";
  for (const Part& part : PartsOf(town, struck)) {
    SCOPED_TRACE(part.pieces);
    const std::vector<const json*> pieces = PiecesBelow(dump, part.copy);
    EXPECT_EQ(pieces.size(), PiecesIn(part.pieces));
    EXPECT_EQ(Count(pieces, [&](const json& piece) {
                const std::string mesh = Component(piece, "MeshRenderer")["fields"]["mesh"].get<std::string>();
                const json& hull = Component(piece, "MeshCollider")["fields"];
                return mesh.starts_with(meshes) && hull["mesh"] == mesh + "/hull" && hull["convex"].get<bool>();
              }),
              pieces.size())
        << "each a mesh of the structure's, with its hull";
    EXPECT_EQ(Count(pieces, [](const json& piece) {
                const json& body = Component(piece, "RigidBody");
                return piece["activeInHierarchy"].get<bool>() && body["enabled"].get<bool>() &&
                       body["fields"]["mass"].get<float>() > 0 && !body["fields"]["isSleeping"].get<bool>() &&
                       Component(piece, "SettledDebris")["enabled"].get<bool>();
              }),
              pieces.size())
        << "each shown, its body in the physics and awake";
    // One may have landed already, on what stands below it.
    EXPECT_GE(2 * Count(pieces, [](const json& piece) {
                return Length(Component(piece, "RigidBody")["fields"]["velocity"]) > kMoving;
              }),
              pieces.size())
        << "thrown out and moving";
  }
}

// Come to rest: nothing of it moves any more, each piece asleep or already sinking away (the
// first to have slept go first), and most of them still lying asleep.
void ExpectAsleep(const json& dump, const Town& town, const Struck& struck) {
  SCOPED_TRACE(std::string(struck.path) + " at rest");
  for (const Part& part : PartsOf(town, struck)) {
    SCOPED_TRACE(part.pieces);
    const std::vector<const json*> pieces = PiecesBelow(dump, part.copy);
    const auto sinking = [](const json& piece) { return Component(piece, "SettledDebris")["fields"]["sinking"].get<bool>(); };
    const auto asleep = [&](const json& piece) {
      const json& body = Component(piece, "RigidBody");
      return !sinking(piece) && body["enabled"].get<bool>() && body["fields"]["isSleeping"].get<bool>() &&
             Length(body["fields"]["velocity"]) == 0;
    };
    EXPECT_EQ(Count(pieces, [&](const json& piece) { return asleep(piece) || sinking(piece); }), pieces.size())
        << "none moving";
    EXPECT_GE(2 * Count(pieces, asleep), PiecesIn(part.pieces)) << "most asleep";
  }
}

// The smash sound the structure's break plays ("" when it is silent).
std::string SmashOf(const json& dump, const std::string& path) {
  const json& object = Find(dump, path);
  for (const char* type : {"OnTriggerEnablePieces", "OnTriggerBurnTrees"}) {
    const json& structure = Component(object, type);
    if (structure.is_null()) continue;
    for (const char* kind : {"1", "2", "3", "4"})
      if (structure["fields"].value("building" + std::string(kind), false)) return "buildingSmash" + std::string(kind);
  }
  return "";
}

TEST(TownsScenarioTest, StruckStructuresBreakIntoTheirLevelsPiecesWhichSleepAndSinkAwayAndARestartBringsAllBack) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "towns.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  // The whole scene's dumps (loaded and restarted, a pair for each town), and the dumps of each
  // structure in their order.
  std::vector<const json*> scenes;
  std::map<std::string, std::vector<const json*>> dumpsOf;
  std::set<std::string> heard;
  for (const json& line : run.lines) {
    if (line.contains("sound")) heard.insert(line["sound"].get<std::string>());
    if (!line.contains("dump")) continue;
    const json& dump = line["dump"];
    if (CountAt(dump, "Game Manager") > 0) scenes.push_back(&dump);
    else if (!dump["objects"].empty()) dumpsOf[dump["objects"][0]["path"].get<std::string>()].push_back(&dump);
  }
  ASSERT_EQ(scenes.size(), 2 * std::size(kTowns));

  std::set<std::string> smashes;
  for (std::size_t t = 0; t < std::size(kTowns); ++t) {
    const Town& town = kTowns[t];
    SCOPED_TRACE(town.name);
    const json& loaded = *scenes[2 * t];
    const json& restarted = *scenes[2 * t + 1];
    EXPECT_EQ(loaded["objects"].size(), restarted["objects"].size()) << "nothing of the attacks or the pieces left";

    for (const auto* list : {&town.rockets, &town.blasted}) {
      for (const Struck& struck : *list) {
        const std::string path = town.root + std::string(struck.path);
        ExpectIntact(loaded, path, struck.broken);
        ExpectIntact(restarted, path, struck.broken);
        const std::string smash = SmashOf(loaded, struck.broken == Broken::TopOnly ? path + "/Upper" : path);
        if (!smash.empty()) smashes.insert(smash);
      }
    }
    for (const Struck& struck : town.rockets) {
      const std::vector<const json*>& dumps = dumpsOf[town.root + std::string(struck.path)];
      ASSERT_GE(dumps.size(), 3u) << struck.path;
      ExpectJustBroken(*dumps[0], town, struck);
      ExpectAsleep(*dumps[1], town, struck);
      for (const Part& part : PartsOf(town, struck))
        EXPECT_EQ(PiecesBelow(*dumps[2], part.copy).size(), 0u) << part.pieces << " sunk away and gone";
    }
    for (const Struck& struck : town.blasted) {
      const std::vector<const json*>& dumps = dumpsOf[town.root + std::string(struck.path)];
      ASSERT_FALSE(dumps.empty()) << struck.path;
      ExpectJustBroken(*dumps.back(), town, struck);
    }
  }
  // The level chosen matters: the house at the medium one has fewer pieces than at the high one.
  EXPECT_GT(PiecesIn("day/house-8-high"), PiecesIn("day/house-8-medium"));

  EXPECT_EQ(smashes.size(), 4u) << "every kind of smash is among the structures struck";
  for (const std::string& smash : smashes) EXPECT_TRUE(heard.contains(smash)) << smash;
}

}  // namespace
}  // namespace rubble::test
