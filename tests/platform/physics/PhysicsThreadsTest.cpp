#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "platform/physics/PhysicsThreads.h"

namespace rubble::test {
namespace {

// What a run of a scene showed: the contacts in the order they were heard, which bodies slept
// at each look, and what rays cast down on every column hit.
struct Outcome {
  std::vector<std::string> contacts;
  std::vector<std::vector<bool>> asleep;
  std::vector<std::string> hits;
  std::vector<float> distances;
  int threadsUsed = 0;  // in the first step, all the boxes falling
  std::vector<glm::vec3> positions;  // of every box once they rest
};

// A scene of its own engine, stepping on `threads`: boxes rained down on the ground through a
// trigger slab, single ones and stacks of three, each listening for its contacts. Enough bodies
// and pairs for Bullet to share the step out between the threads.
class RainedBoxes {
public:
  explicit RainedBoxes(int threads) : engine_(Settings(threads)) {
    World& world = engine_.GetWorld();
    SceneObject& ground = world.CreateObject("Ground");
    ground.transform.SetPosition({0, -0.5f, 0});
    ground.AddComponent<BoxCollider>().SetSize({80, 1, 80});
    SceneObject& zone = world.CreateObject("Zone");
    zone.transform.SetPosition({0, 3, 0});
    zone.AddComponent<BoxCollider>().SetSize({80, 1, 80});
    zone.GetComponent<BoxCollider>()->SetTrigger(true);
    for (int column = 0; column < kColumns; ++column) {
      const int storeys = column % 4 == 0 ? 3 : 1;
      for (int storey = 0; storey < storeys; ++storey) {
        const glm::vec3 at = Column(column) + glm::vec3(0, 5 + static_cast<float>(column % 7) * 0.4f + 1.05f * storey, 0);
        SceneObject& box = world.CreateObject("Box " + std::to_string(column) + "." + std::to_string(storey));
        box.transform.SetPosition(at);
        box.transform.SetRotation(glm::angleAxis(0.05f * static_cast<float>(column % 5), glm::vec3(0, 1, 0)));
        box.AddComponent<BoxCollider>();
        bodies_.push_back(&box.AddComponent<RigidBody>());
        box.AddComponent<ContactProbe>();
      }
    }
  }

  Outcome Run() {
    Journal().clear();
    Outcome outcome;
    for (const int steps : {40, 60, 200}) {
      for (int i = 0; i < steps; ++i) {
        engine_.RunFrame(0.02);
        if (outcome.threadsUsed == 0) outcome.threadsUsed = PhysicsThreads::Count();
      }
      std::vector<bool>& asleep = outcome.asleep.emplace_back();
      for (const RigidBody* body : bodies_) asleep.push_back(body->IsSleeping());
    }
    outcome.contacts = Journal();
    for (const RigidBody* body : bodies_) outcome.positions.push_back(body->Owner().transform.Position());
    for (int column = 0; column < kColumns; ++column) {
      RaycastHit hit;
      if (engine_.Physics().Raycast({Column(column) + glm::vec3(0, 20, 0), {0, -1, 0}}, hit)) {
        outcome.hits.push_back(hit.collider->Owner().Name());
        outcome.distances.push_back(hit.distance);
      } else {
        outcome.hits.push_back("nothing");
        outcome.distances.push_back(0);
      }
    }
    return outcome;
  }

  int Threads() { return engine_.Physics().ThreadCount(); }

private:
  static constexpr int kColumns = 160;

  static EngineSettings Settings(int threads) {
    EngineSettings settings;
    settings.contentRoot = TestContentRoot();
    settings.physicsThreads = threads;
    return settings;
  }
  // 16 x 10 columns 2 m apart: single boxes never touch their neighbours.
  static glm::vec3 Column(int column) {
    return {static_cast<float>(column % 16) * 2 - 15, 0, static_cast<float>(column / 16) * 2 - 9};
  }

  Engine engine_;
  std::vector<RigidBody*> bodies_;
};

TEST(PhysicsThreadsTest, OneAndSeveralThreadsHearTheSameContactsSleepAlikeCastTheSameRaysAndEndTheSame) {
  RainedBoxes one(1);
  const Outcome alone = one.Run();
  ASSERT_EQ(one.Threads(), 1);
  EXPECT_EQ(alone.threadsUsed, 1);
  // Every box passed through the slab and landed; the stacks' boxes on each other too.
  EXPECT_THAT(alone.contacts, testing::Contains("Box 0.2.CollisionEnter(Box 0.1)"));
  EXPECT_THAT(alone.contacts, testing::Contains("Box 3.0.TriggerExit(Zone)"));
  EXPECT_THAT(alone.asleep.back(), testing::Each(true)) << "all at rest by the end";
  EXPECT_THAT(alone.asleep.front(), testing::Contains(false)) << "still falling at first";

  for (const int threads : {2, 4}) {
    SCOPED_TRACE(threads);
    RainedBoxes several(threads);
    const Outcome shared = several.Run();
    if (PhysicsThreads::MaxCount() > 1) {
      EXPECT_GT(several.Threads(), 1);
      EXPECT_EQ(shared.threadsUsed, several.Threads()) << "the first step, all of them falling, is shared out";
    }
    EXPECT_EQ(shared.contacts, alone.contacts);
    EXPECT_EQ(shared.asleep, alone.asleep);
    EXPECT_EQ(shared.hits, alone.hits);
    // The solver meets the manifolds in the same order on any count: the very same paths.
    EXPECT_EQ(shared.positions, alone.positions);
    ASSERT_EQ(shared.distances.size(), alone.distances.size());
    for (std::size_t i = 0; i < alone.distances.size(); ++i) EXPECT_NEAR(shared.distances[i], alone.distances[i], 1e-3f);
  }
}

// The thread count a world steps on: the engine's settings first, then the settings file's
// "physicsThreads", else the default; what the machine cannot run is clamped, what is not a
// count is reported and the default taken.
TEST(PhysicsThreadsTest, TheCountComesFromTheSettingsOrTheSettingsFileElseTheDefault) {
  const int most = PhysicsThreads::MaxCount();
  const struct {
    int given;
    const char* file;
    int expected;
    bool warned;
  } cases[] = {
      {0, nullptr, std::min(PhysicsThreads::DefaultCount(), most), false},
      {3, nullptr, std::min(3, most), false},
      {0, "2", std::min(2, most), false},
      {1, "4", 1, false},
      {0, "64", most, false},
      {0, "0", std::min(PhysicsThreads::DefaultCount(), most), true},
      {0, "many", std::min(PhysicsThreads::DefaultCount(), most), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.given) + " / " + (c.file ? c.file : "no file"));
    TempFolder folder;
    EngineSettings settings;
    settings.contentRoot = TestContentRoot();
    settings.physicsThreads = c.given;
    if (c.file)
      settings.userConfigFile = folder.Write("settings.json", std::string(R"({"format": "rubble-settings", "version": 1, )") +
                                                                  R"("settings": {"physicsThreads": ")" + c.file + "\"}}");
    MemoryLogSink sink;
    settings.logSink = &sink;
    Engine engine(settings);
    EXPECT_EQ(engine.Physics().ThreadCount(), c.expected);
    EXPECT_EQ(sink.Contains("physicsThreads", LogLevel::Warning), c.warned);
  }
}

}  // namespace
}  // namespace rubble::test
