// The templates of the plane, laser, tentacles, lightning and storm attacks, as the game's own
// content holds them: each loads, clones into the gameplay scene and plays its first seconds
// without an error, and every model in it names a mesh and a material that exist.

#include <string>

#include <gtest/gtest.h>

#include "platform/app/Engine.h"
#include "platform/core/DebugLog.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/SceneDirector.h"
#include "platform/scene/TemplateLibrary.h"

namespace rubble::test {
namespace {

class StrikeTemplatesTest : public ::testing::Test {
protected:
  static EngineSettings Settings(LogSink& sink) {
    EngineSettings settings;  // the game's own content
    settings.logSink = &sink;
    return settings;
  }
  std::string Errors() const {
    std::string text;
    for (const auto& line : log.lines)
      if (line.level == LogLevel::Error) text += line.text + "\n";
    return text;
  }

  MemoryLogSink log;
  Engine engine{Settings(log)};
};

TEST_F(StrikeTemplatesTest, EachTemplateClonesIntoTheGameplaySceneAndPlaysWithoutAnError) {
  ASSERT_TRUE(engine.Scenes().LoadBuildList()) << Errors();
  ASSERT_TRUE(engine.Scenes().LoadNow("Gameplay")) << Errors();
  for (int i = 0; i < 3; ++i) engine.RunFrame(1.0 / 60);
  ASSERT_EQ(Errors(), "");

  for (const char* name : {"Attack6Plane", "PlaneExit", "Attack14Lazer", "Attack16Tentacles", "Attack17Lightning",
                           "Attack18Storm", "effects/plane-impact", "effects/lightning-bolt"}) {
    SCOPED_TRACE(name);
    SceneObject& clone = engine.GetWorld().Clone(engine.Scenes().Templates().Get(name), {0, 1, 30}, {1, 0, 0, 0});
    clone.SetActive(true);
    for (MeshRenderer* model : clone.GetComponentsInChildren<MeshRenderer>(true)) {
      EXPECT_NE(model->ResolvedMesh(), nullptr) << model->Owner().Path();
      EXPECT_NE(model->ResolvedMaterial().name, "missing") << model->Owner().Path() << ": " << model->material.Name();
    }
    // Long enough for the storm's first strikes and the tentacles' smashes; the short-lived
    // effects remove themselves on the way.
    const Ref<SceneObject> held(clone);
    for (int i = 0; i < 180; ++i) engine.RunFrame(1.0 / 60);
    EXPECT_EQ(Errors(), "");
    if (held) engine.GetWorld().Destroy(*held);
    engine.RunFrame(1.0 / 60);
  }
}

}  // namespace
}  // namespace rubble::test
