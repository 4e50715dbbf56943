// The arsenal from its buttons in the real game: the real binary plays tests/scenario/arsenal.txt,
// which fires attacks 1, 2, 3, 4, 6, 11, 12, 14, 16 and 18 at the day town and a few of them at
// the night town, each from its GameManager button operation and a tap on the town. Each launch's
// clones are there right after it, the structure it struck is broken, and once longer than every
// delayed behaviour of those clones has passed (their timers as the dumps show them) nothing of
// the attacks is left; a restart brings back the scene as it was loaded.

#include <algorithm>
#include <filesystem>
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

struct Launch {
  int attack;
  std::vector<const char*> shown;  // what the launch and its follow-up show, dumped in this order
  const char* struck;              // the structure it breaks, below the town's buildings; or none
};

struct Town {
  const char* buildings;
  std::vector<Launch> launches;
};

const Town kTowns[] = {
    {"Day Env/Day Town/Buildings/",
     {{1, {"Attack1 Rocket", "Attack1 Explosion"}, "House 8"},
      {2, {"Attack2 Bomb", "Attack1 Explosion"}, "Cottage 8"},
      {3, {"Attack3 Bomb"}, "Villa 1"},
      {4, {"Attack4 Rocket", "Attack4 Burst"}, nullptr},
      {6, {"Attack6 Plane"}, "House 9"},
      {11, {"Attack11 Blast"}, "House 3"},
      {12, {"Attack12 Rocket"}, "Cottage 2"},
      {16, {"Attack16 Tentacles"}, "Town Hall 1"},
      {18, {"Thunder Storm"}, nullptr},
      {14, {"Lazer"}, "House 4"}}},
    {"Night Env/Night Town/Buildings/",
     {{1, {"Attack1 Rocket", "Attack1 Explosion"}, "Shop 3"},
      {11, {"Attack11 Blast"}, "Apartments 2"},
      {12, {"Attack12 Rocket"}, "Shops and Flats 3"}}},
};

// A dump with the game time it was taken at.
struct Dump {
  const json* dump;
  double time;
};

// The longest any delayed behaviour on the dumped objects waits before it removes or changes
// them, in seconds of game time: the dumped clone's own lifetime.
double LongestDelay(const json& dump) {
  double longest = 0;
  for (const json& object : dump["objects"])
    for (const json& component : object["components"]) {
      const std::string type = component["type"].get<std::string>();
      const json& fields = component["fields"];
      double delay = 0;
      if (type == "OnEnableDestroyAfterTime" || type == "OnEnableDisableAfterTime" ||
          type == "OnEnableChangeParentAfterTime")
        delay = fields.value("timer", 0.0);
      else if (type == "OnEnableInstantiateObjAfterTime")
        delay = fields.value("timer", 0.0) + (fields.value("destroyItself", true) ? 0 : 3.5);
      else if (type == "OnEnableMoveColliderAfterTime")
        delay = fields.value("timer", 0.0) + 2.5;
      longest = std::max(longest, delay);
    }
  return longest;
}

bool Broken(const json& dump, const std::string& structure) {
  return std::any_of(dump["objects"].begin(), dump["objects"].end(), [&](const json& object) {
    const std::string path = object["path"].get<std::string>();
    return (path == structure + "/Pieces" || path == structure + "/Upper Pieces") &&
           object["activeInHierarchy"].get<bool>();
  });
}

std::set<std::string> RootsOf(const json& dump) {
  std::set<std::string> roots;
  for (const json& object : dump["objects"])
    if (object["path"].get<std::string>().find('/') == std::string::npos) roots.insert(object["path"].get<std::string>());
  return roots;
}

TEST(ArsenalScenarioTest, EveryAttackFromItsButtonLaunchesBreaksWhatItStrikesAndLeavesNothingOnceItsTimersHaveRun) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "arsenal.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});
  std::vector<Dump> dumps;
  for (const json& line : run.lines)
    if (line.contains("dump")) dumps.push_back({&line["dump"], line["time"].get<double>()});
  std::size_t next = 0;
  const auto Next = [&]() -> const Dump& {
    static const json kEmpty = {{"objects", json::array()}};
    static const Dump kNone{&kEmpty, 0};
    if (next < dumps.size()) return dumps[next++];
    ADD_FAILURE() << "no more dumps";
    return kNone;
  };

  for (const Town& town : kTowns) {
    SCOPED_TRACE(town.buildings);
    const json& loaded = *Next().dump;
    const std::set<std::string> loadedRoots = RootsOf(loaded);
    // Each thing shown with the game time it was seen at and how long its timers run.
    struct Seen {
      std::string path;
      double time;
      double delay;
      bool inScene;  // an effect of the scene switched on, not a clone
    };
    std::vector<Seen> seen;
    for (const Launch& launch : town.launches) {
      SCOPED_TRACE("attack " + std::to_string(launch.attack));
      for (const char* path : launch.shown) {
        const Dump& shown = Next();
        EXPECT_TRUE(Shown(*shown.dump, path)) << path;
        seen.push_back({path, shown.time, LongestDelay(*shown.dump), CountAt(loaded, path) > 0});
      }
      if (launch.struck) {
        const std::string structure = town.buildings + std::string(launch.struck);
        EXPECT_FALSE(Broken(loaded, structure)) << structure << " stands as loaded";
        EXPECT_TRUE(Broken(*Next().dump, structure)) << structure << " broken";
      }
    }

    const Dump& after = Next();
    for (const Seen& each : seen) {
      SCOPED_TRACE(each.path);
      EXPECT_GT(after.time - each.time, each.delay) << "the script waits longer than its timers run";
      if (each.inScene) EXPECT_FALSE(Shown(*after.dump, each.path));
      else EXPECT_EQ(CountAt(*after.dump, each.path), 0);
    }
    for (const std::string& root : RootsOf(*after.dump))
      EXPECT_TRUE(loadedRoots.contains(root)) << root << " is left of the attacks";
    EXPECT_FALSE(FieldOf(*after.dump, "Game Manager", "GameManager", "isNotDestroyAble")) << "the follow-ups ended it";
    const json& restarted = *Next().dump;
    EXPECT_EQ(restarted["objects"].size(), loaded["objects"].size()) << "the restart brings back the scene as loaded";
  }
  EXPECT_EQ(next, dumps.size());
}

}  // namespace
}  // namespace rubble::test
