// Behaviours getting templates by name at run time through the template library service.

#include "platform/scene/TemplateLibrary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/World.h"
#include "platform/scene/ContentError.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

// Picks the broken pieces of the debris level it is given, as a building does on breaking.
class TestDebrisPicker final : public Behaviour {
  // The picker turns both outcomes of asking for a template into journal lines: Get throws
  // ContentError when the template cannot be had, and the catch records its message, so a test can
  // tell success from refusal by the journal alone.
  RUBBLE_COMPONENT(TestDebrisPicker)
public:
  void Start() override {
    try {
      const SceneObject& pieces = Service<TemplateLibrary>().Get("Debris/" + level);
      // The copy takes the building's position but keeps the template root's own rotation. The
      // journal entry comes after this call, so whatever the copy writes while waking stands
      // before it.
      Clone(pieces, OwnerTransform().Position(), pieces.transform.Rotation());
      Journal().push_back("cloned " + pieces.Path());
    } catch (const ContentError& error) {
      Journal().push_back(std::string("refused: ") + error.what());
    }
  }

  std::string level;
};

RUBBLE_REGISTER(TestDebrisPicker, type) { type.Field("level", &TestDebrisPicker::level); }

// Builds a template with one root object whose TestRecorder signs its journal entries with the
// label. Both arguments are pasted into the JSON unescaped, so they must hold no quotes or
// backslashes.
std::string PiecesText(const std::string& name, const std::string& label) {
  return R"({"format": "rubble-template", "version": 1, "root": {"name": ")" + name + R"(",
      "components": [{"type": "TestRecorder", "fields": {"label": ")" + label + R"("}}]}})";
}

class TemplateServiceTest : public ::testing::Test {
protected:
  TemplateServiceTest() : engine(Settings()) {
    Journal().clear();
    folder.Write("templates/Debris/low.json", PiecesText("Low", "low"));
    folder.Write("templates/Debris/medium.json", PiecesText("Medium", "medium"));
    folder.Write("templates/Debris/high.json", PiecesText("High", "high"));
    // Well-formed JSON whose component type is not registered, so it fails on its content and not
    // on its syntax.
    folder.Write("templates/Debris/broken.json", R"({"format": "rubble-template", "version": 1, "root": {
        "name": "Broken", "components": [{"type": "Rocket"}]}})");
  }
  ~TemplateServiceTest() override { Journal().clear(); }

  EngineSettings Settings() const {
    EngineSettings settings;
    settings.contentRoot = folder.Path();
    settings.generatedContentRoot.clear();
    return settings;
  }

  // A building whose picker runs its Start in the next frame.
  void Break(const std::string& level) {
    SceneObject& building = engine.GetWorld().CreateObject("Building");
    building.transform.SetPosition({4, 0, 2});
    building.AddComponent<TestDebrisPicker>().level = level;
    engine.RunFrame(1.0 / 60);
  }

  // Members are built in this order: Settings() reads the folder's path while the engine is being
  // constructed, and the reference below is taken from the engine. With the folder after the
  // engine, its path would be read before it exists.
  TempFolder folder;
  Engine engine;
  TemplateLibrary& templates = engine.GetWorld().Services().Get<TemplateLibrary>();
};

TEST_F(TemplateServiceTest, ABehaviourLoadsOnlyTheTemplateItAsksForAndClonesIt) {
  EXPECT_EQ(&templates, &engine.Scenes().Templates());
  Break("medium");
  // The copy woke as it was cloned, in the picker's Start.
  const std::vector<std::string> journal = Journal();
  // Guards the iterator arithmetic below. More entries may follow in the same frame, so only the
  // first three are compared.
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + 3),
            (std::vector<std::string>{"medium.Awake", "medium.OnEnable", "cloned template:Debris/medium"}));
  EXPECT_TRUE(templates.IsLoaded("Debris/medium"));
  EXPECT_FALSE(templates.IsLoaded("Debris/low"));
  EXPECT_FALSE(templates.IsLoaded("Debris/high"));
  SceneObject* pieces = engine.GetWorld().FindPath("Medium");
  ASSERT_TRUE(pieces);
  EXPECT_EQ(pieces->transform.Position(), glm::vec3(4, 0, 2));

  // A second building of the same level reuses the loaded template.
  const SceneObject* loaded = &templates.Get("Debris/medium");
  Break("medium");
  // The same address shows that no second load replaced the template, and two clones still leave a
  // single template root.
  EXPECT_EQ(&templates.Get("Debris/medium"), loaded);
  EXPECT_EQ(engine.GetWorld().TemplateRoots().size(), 1u);
}

TEST_F(TemplateServiceTest, AMissingOrBrokenTemplateIsAContentErrorTheCallerCatches) {
  // The picker puts "Debris/" in front, so the last case asks for "Debris/../../Escape", which is
  // refused for its name.
  const std::pair<const char*, const char*> cases[] = {
      {"missing", "templates/Debris/missing.json: cannot be read"},
      {"broken", "unknown component type \"Rocket\""},
      {"../../Escape", "bad template name"},
  };
  for (const auto& [level, message] : cases) {
    Journal().clear();
    Break(level);
    ASSERT_EQ(Journal().size(), 1u) << level;
    EXPECT_EQ(Journal()[0].rfind("refused: ", 0), 0u) << Journal()[0];
    EXPECT_NE(Journal()[0].find(message), std::string::npos) << Journal()[0];
  }
  // None of the failed loads leaves a half-built root behind.
  EXPECT_TRUE(engine.GetWorld().TemplateRoots().empty());
}

}  // namespace
}  // namespace rubble::test
