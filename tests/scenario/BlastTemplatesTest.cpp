// The templates of the rockets, bombs, fireworks and blasts and the shared effects they are made
// of, loaded from the real content into the gameplay scene and cloned there: each loads and clones
// without an error, keeps its particles few, and whatever it leaves behind removes itself.

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "platform/app/Engine.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/render/ParticleSystem.h"

namespace rubble::test {
namespace {

struct Case {
  const char* name;
  bool removesItself;  // false: its owner removes it (the placed bomb, the effects on a rocket)
};

const Case kTemplates[] = {
    {"Attack1Rocket", true},        {"Attack1Explosion", true},        {"Attack2Bomb", false},
    {"Attack3Bomb", true},          {"Attack4Rocket", true},           {"Attack4Burst", true},
    {"Attack11Blast", true},        {"Attack12Rocket", true},          {"BuildingExplosion", true},
    {"effects/explosion", true},    {"effects/debris", true},          {"effects/dust", true},
    {"effects/fire", false},        {"effects/smoke-trail", false},    {"effects/rocket-fire", false},
};

class BlastTemplatesTest : public ::testing::Test {
protected:
  BlastTemplatesTest() : engine(Settings()), world(engine.GetWorld()) {
    EXPECT_TRUE(engine.Scenes().LoadBuildList());
    EXPECT_TRUE(engine.Scenes().LoadNow("Gameplay"));
    Frames(2);
  }
  EngineSettings Settings() {
    EngineSettings settings;
    settings.logSink = &log;
    return settings;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(1.0 / 60);
  }
  std::size_t Particles() const {
    std::size_t count = 0;
    for (const SceneObject* object : world.SceneObjectsInOrder())
      if (object->IsActiveInHierarchy())
        for (const auto& component : object->Components())
          if (const auto* system = dynamic_cast<const ParticleSystem*>(component.get())) count += system->Particles().size();
    return count;
  }

  MemoryLogSink log;
  Engine engine;
  World& world;
};

TEST_F(BlastTemplatesTest, EachLoadsClonesStaysCheapAndLeavesNothingBehind) {
  const std::size_t before = world.SceneObjectsInOrder().size();
  const std::size_t calm = Particles();
  for (const Case& entry : kTemplates) {
    SCOPED_TRACE(entry.name);
    const SceneObject& original = engine.Scenes().Templates().Get(entry.name);
    SceneObject& clone = world.Clone(original, {0, 20, 0}, original.transform.Rotation());
    clone.SetActive(true);
    std::size_t peak = 0;
    for (int frame = 0; frame < 8 * 60; ++frame) {
      Frames(1);
      peak = std::max(peak, Particles() - std::min(calm, Particles()));
    }
    EXPECT_LE(peak, 300u) << "particles in the tens to low hundreds";
    if (!entry.removesItself) world.Destroy(clone);
    Frames(1);
    EXPECT_EQ(world.SceneObjectsInOrder().size(), before) << "every part of it is gone after eight seconds";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u) << (log.lines.empty() ? "" : log.lines.back().text);
}

}  // namespace
}  // namespace rubble::test
