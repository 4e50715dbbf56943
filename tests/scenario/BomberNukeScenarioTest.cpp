// The bomber and the nuke in the real game: the real binary plays tests/scenario/bomber-nuke.txt,
// which launches attack 7 and then attack 5 at each town, and the answers are checked in order:
// the bomber's run over its marker and its stick of bombs, what they broke, the bombing cleared
// by the run's end; the massive bomb's fall, the flash, the nuke's shock wave growing from the
// town's heart out over the whole town and breaking all of it, and at the end nothing of either
// attack left.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/DumpQuery.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/RunDumps.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScenarioDir = fs::path(__FILE__).parent_path();

// Where the nuke stands: the heart of the towns, on the ground.
constexpr float kHeartX = 0, kHeartZ = 30;
// Farther than this from the heart, a structure lies out of the first blast's reach.
constexpr float kEdge = 45;
// The bomber's height.
constexpr float kFlight = 32;

struct Point {
  float x, y, z;
};

struct TownCase {
  const char* name;
  const char* town;  // the town's object
  Point bomberHit;   // the structure attack 7 is tapped on
  Point bombHit;     // the house attack 5 is tapped on
};

const TownCase kTowns[] = {
    {"day", "Day Env/Day Town", {-5, 4, 56.35f}, {-19.31f, 9.09f, 1.29f}},
    {"night", "Night Env/Night Town", {16.83f, 12.6f, 46.14f}, {-16.704f, 7.45f, 1.1f}},
};



float Get(const json& position, int axis) { return position[axis].get<float>(); }

const json* ComponentIn(const json& object, const std::string& type) {
  for (const json& component : object["components"])
    if (component["type"] == type) return &component;
  return nullptr;
}

// The town's structures, those standing right in its Buildings and Trees: each one's distance
// from the nuke's heart and whether it has broken.
struct Structure {
  std::string path;
  float distance;
  bool broken;
};

std::vector<Structure> StructuresOf(const json& dump, const std::string& town) {
  std::vector<Structure> found;
  for (const json& object : dump["objects"]) {
    const std::string path = object["path"].get<std::string>();
    for (const char* group : {"/Buildings/", "/Trees/"}) {
      const std::string folder = town + group;
      if (!path.starts_with(folder) || path.find('/', folder.size()) != std::string::npos) continue;
      const json* breaks = ComponentIn(object, "OnTriggerEnablePieces");
      if (!breaks) breaks = ComponentIn(object, "OnTriggerBurnTrees");
      if (!breaks) continue;
      const json& at = object["position"];
      found.push_back({path, std::hypot(Get(at, 0) - kHeartX, Get(at, 2) - kHeartZ),
                       (*breaks)["fields"]["oneTimeUsage"].get<bool>()});
    }
  }
  return found;
}

int BrokenIn(const std::vector<Structure>& structures) {
  return static_cast<int>(
      std::count_if(structures.begin(), structures.end(), [](const Structure& s) { return s.broken; }));
}

// The objects of a dump at its root named `name`, the clones of a template.
std::vector<const json*> ClonesIn(const json& dump, const std::string& name) {
  std::vector<const json*> found;
  for (const json& object : dump["objects"])
    if (object["path"] == name) found.push_back(&object);
  return found;
}

float WaveScale(const json& nuke) { return Get(Find(nuke, "Attack5 Nuke/Shock Wave")["scale"], 0); }
float BlastLight(const json& nuke) {
  return FieldOf(nuke, "Attack5 Nuke/Blast Light", "Light", "intensity").get<float>();
}

TEST(BomberNukeScenarioTest, TheBomberAndTheNukeStrikeBothTownsAndLeaveNothingBehind) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "bomber-nuke.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  RunDumps dumps(run);

  for (const TownCase& town : kTowns) {
    SCOPED_TRACE(town.name);
    const Point hit = town.bomberHit;

    // Attack 7: the bomber at the tap's x, beyond the marker in z; the marker 15 beyond the hit.
    const json bomber = PositionOf(dumps.Next(), "Attack7 Bomber");
    const json& marker = Dumped(dumps.Next());
    EXPECT_EQ(marker["tag"], "planeDetector");
    EXPECT_NEAR(Get(marker["position"], 0), hit.x, 0.05f);
    EXPECT_NEAR(Get(marker["position"], 2), hit.z + 15, 0.05f);
    EXPECT_NEAR(Get(bomber, 0), hit.x, 0.05f);
    EXPECT_GT(Get(bomber, 2), hit.z + 15) << "it flies toward -z over the marker";
    EXPECT_TRUE(FieldOf(dumps.Next(), "Mouse Position", "MousePosition", "canThrowBombs").get<bool>());

    // The stick: four bombs under its flight, half a second of its flight (22.5) apart, the
    // first above the hit. Each falls straight down, so a bomb is known by its z in both looks.
    {
      std::vector<float> stick;
      for (int look = 0; look < 2; ++look) {
        for (const json* bomb : ClonesIn(dumps.Next(), "Attack7 Bomb")) {
          const json& at = (*bomb)["position"];
          EXPECT_NEAR(Get(at, 0), hit.x, 0.05f);
          EXPECT_LT(Get(at, 1), kFlight) << "falling";
          const float z = Get(at, 2);
          if (std::none_of(stick.begin(), stick.end(), [z](float seen) { return std::abs(seen - z) < 0.01f; }))
            stick.push_back(z);
        }
      }
      std::sort(stick.begin(), stick.end(), std::greater<>());
      ASSERT_EQ(stick.size(), 4u);
      EXPECT_NEAR(stick[0], hit.z, 3);
      for (std::size_t k = 1; k < stick.size(); ++k) EXPECT_NEAR(stick[k - 1] - stick[k], 22.5f, 0.1f);
    }
    // They have blown up the struck structure and more along the stick.
    std::vector<std::string> bombed;
    for (const Structure& s : StructuresOf(dumps.Next(), town.town))
      if (s.broken) bombed.push_back(s.path);
    EXPECT_GE(bombed.size(), 2u);
    EXPECT_FALSE(FieldOf(dumps.Next(), "Mouse Position", "MousePosition", "canThrowBombs").get<bool>())
        << "the run's end cleared it";
    {
      const json& after = dumps.Next();
      for (const char* clone : {"Attack7 Bomber", "Attack7 Marker", "Attack7 Bomb", "Attack7 Blast"})
        EXPECT_EQ(CountAt(after, clone), 0) << clone;
    }

    // Attack 5: the massive bomb 35 above the house, then its landing's flash and blast.
    const Point house = town.bombHit;
    const json bomb = PositionOf(dumps.Next(), "Attack5 Bomb");
    EXPECT_NEAR(Get(bomb, 0), house.x, 0.1f);
    EXPECT_NEAR(Get(bomb, 1), house.y + 35, 0.2f);
    EXPECT_TRUE(Shown(dumps.Next(), "Nuke Flash"));
    const json blast = PositionOf(dumps.Next(), "Attack5 Blast");
    EXPECT_NEAR(Get(blast, 0), house.x, 0.1f);
    EXPECT_NEAR(Get(blast, 1), 3, 0.01f);

    // The nuke at the town's heart, its wave out over the heart: what the wave and the first
    // blast have reached is broken, the town's edge not yet.
    const json& early = dumps.Next();
    ASSERT_EQ(CountAt(early, "Attack5 Nuke"), 1);
    const json heart = PositionOf(early, "Attack5 Nuke");
    EXPECT_NEAR(Get(heart, 0), kHeartX, 0.01f);
    EXPECT_NEAR(Get(heart, 2), kHeartZ, 0.01f);
    EXPECT_EQ(Find(early, "Attack5 Nuke/Shock Wave")["tag"], "break") << "the wave breaks what it reaches";
    const float earlyScale = WaveScale(early);
    const float earlyLight = BlastLight(early);
    EXPECT_GT(earlyScale, 5);
    EXPECT_LT(earlyScale, kEdge);
    for (const Structure& s : StructuresOf(early, town.town)) {
      if (s.distance > kEdge && std::find(bombed.begin(), bombed.end(), s.path) == bombed.end()) {
        EXPECT_FALSE(s.broken) << s.path << " at " << s.distance;
      } else if (s.distance < 15) {
        EXPECT_TRUE(s.broken) << s.path << " at " << s.distance;
      }
    }
    // Half a second later the wave has grown by 16 (32 a second) and the flash is fading.
    const json& later = dumps.Next();
    EXPECT_NEAR(WaveScale(later) - earlyScale, 16, 0.5f);
    EXPECT_LT(BlastLight(later), earlyLight);
    EXPECT_GT(BlastLight(later), 0);

    // Two seconds on, the whole town is broken, its farthest structures too.
    {
      const std::vector<Structure> structures = StructuresOf(dumps.Next(), town.town);
      ASSERT_GT(structures.size(), 40u);
      const auto farthest =
          std::max_element(structures.begin(), structures.end(),
                           [](const Structure& a, const Structure& b) { return a.distance < b.distance; });
      EXPECT_GT(farthest->distance, 60);
      EXPECT_EQ(BrokenIn(structures), static_cast<int>(structures.size()));
    }
    EXPECT_TRUE(FieldOf(dumps.Next(), "Game Manager", "GameManager", "isUfoEnabled").get<bool>())
        << "while the wave runs, what it strikes leaves it standing";

    // 40 s after it came the nuke is gone, and everything else of both attacks with it.
    const json& end = dumps.Next();
    for (const char* clone : {"Attack5 Bomb", "Attack5 Blast", "Attack5 Nuke", "Attack1 Explosion",
                              "Building Explosion", "Attack7 Bomber", "Attack7 Marker", "Attack7 Bomb",
                              "Attack7 Blast"})
      EXPECT_EQ(CountAt(end, clone), 0) << clone;
    for (const char* effect : {"Nuke Flash", "Nuke Cloud", "Upper Collider", "Town Fire"})
      EXPECT_FALSE(Shown(end, effect)) << effect;
    EXPECT_FALSE(FieldOf(end, "Game Manager", "GameManager", "isUfoEnabled").get<bool>());
  }
  EXPECT_EQ(dumps.Left(), 0u);

  // The wave reached the player's place once in each town, and its sound played.
  EXPECT_EQ(std::count_if(run.lines.begin(), run.lines.end(),
                          [](const json& line) { return line.contains("sound") && line["sound"] == "explosion"; }),
            2);
}

}  // namespace
}  // namespace rubble::test
