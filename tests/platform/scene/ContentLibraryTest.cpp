// Content read from the source folder first, then from the folder the build generates.

#include "platform/scene/ContentLibrary.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/scene/ContentError.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

// The label is pasted into the JSON without escaping, so it must hold no quotes or backslashes. It
// comes back as the TestRecorder's label, which tells a test which file was read.
std::string TemplateText(const std::string& label) {
  return R"({"format": "rubble-template", "version": 1, "root": {"name": "House", "components": [
      {"type": "TestRecorder", "fields": {"label": ")" + label + R"("}}]}})";
}

// Like TemplateText, with the value to recognise in `storeUrl`; it is not escaped either.
std::string SettingsText(const std::string& value) {
  return R"({"format": "rubble-settings", "version": 1, "settings": {"storeUrl": ")" + value + R"("}})";
}

std::vector<std::string> ErrorLines(const MemoryLogSink& sink) {
  std::vector<std::string> errors;
  for (const auto& line : sink.lines)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// Both folders live below one temporary folder, with a file beside them that names climbing
// out of either would reach.
class GeneratedContentTest : public ::testing::Test {
protected:
  GeneratedContentTest() {
    // These are valid templates, so a name that climbed out would load without complaint and the
    // test would notice. They stand in the temporary folder itself, in a `templates` folder beside
    // the source, and just above the generated templates.
    for (const char* escape : {"Escape.json", "templates/Escape.json", "generated/content/Escape.json"})
      top.Write(escape, TemplateText("escaped"));
  }

  // Called once a test has written its files, so the engine finds them from its start. The log is
  // passed by address and the tests read it afterwards.
  Engine& MakeEngine() {
    EngineSettings settings;
    settings.contentRoot = source;
    settings.generatedContentRoot = generated;
    settings.logSink = &log;
    engine.emplace(settings);
    return *engine;
  }

  TempFolder top;
  std::filesystem::path source = top.Path() / "content";
  std::filesystem::path generated = top.Path() / "generated" / "content";
  MemoryLogSink log;
  // Declared last, so it is destroyed first, while the log it writes to and the folder it reads
  // from still exist.
  std::optional<Engine> engine;
};

TEST_F(GeneratedContentTest, EveryKindOfContentIsFoundInTheGeneratedFolder) {
  // The build list is the one file in the source folder; the other kinds have to be found through
  // the second folder.
  top.Write("content/build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Town"]})");
  top.Write("generated/content/scenes/Town.json",
            R"({"format": "rubble-scene", "version": 1, "objects": [{"name": "House 1", "template": "House"}]})");
  top.Write("generated/content/templates/House.json", TemplateText("generated house"));
  top.Write("generated/content/materials/brick.json", R"({"format": "rubble-material", "version": 1, "colour": "#ff0000"})");
  top.Write("generated/content/meshes/wall.json",
            R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,2]})");
  top.Write("generated/content/sprites/dot.json", R"({"format": "rubble-sprite", "version": 1, "kind": "circle", "size": 16})");
  top.Write("generated/content/animations/sway.json", R"({"format": "rubble-animation", "version": 1,
      "tracks": [{"property": "position", "keys": [[0, 0, 0, 0], [1, 0, 1, 0]]}]})");
  top.Write("generated/content/settings.json", SettingsText("generated store"));
  Engine& game = MakeEngine();

  ASSERT_TRUE(game.Scenes().LoadBuildList());
  ASSERT_TRUE(game.Scenes().LoadNow("Town")) << ::testing::PrintToString(ErrorLines(log));
  // The label has come all the way from the template, through the scene that names it, to the
  // component of the object made from it.
  EXPECT_EQ(game.GetWorld().FindPath("House 1")->GetComponent<TestRecorder>()->label, "generated house");
  // Comparing with what the empty name gives shows that brick is a material of its own and not the
  // same fallback object.
  EXPECT_NE(&game.Materials().Get("brick"), &game.Materials().Get(""));
  EXPECT_NE(game.Meshes().Find("wall"), nullptr);
  EXPECT_NE(game.Sprites().Get("dot"), nullptr);
  EXPECT_NE(game.Animations().Find("sway"), nullptr);
  EXPECT_EQ(game.Config().Get("storeUrl"), "generated store");
  // A fallback could still satisfy some of the checks above, so the log must be free of errors
  // too.
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

TEST_F(GeneratedContentTest, TheSourceFolderWinsOverAGeneratedFileOfTheSameName) {
  top.Write("content/build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Own"]})");
  top.Write("generated/content/build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Other"]})");
  top.Write("content/templates/House.json", TemplateText("source house"));
  top.Write("generated/content/templates/House.json", TemplateText("generated house"));
  top.Write("content/settings.json", SettingsText("source store"));
  top.Write("generated/content/settings.json", SettingsText("generated store"));
  // A sprite's picture wins over its recipe only within one folder: the source recipe wins
  // over a generated picture.
  top.Write("content/sprites/badge.json", R"({"format": "rubble-sprite", "version": 1, "kind": "circle", "size": 16})");
  // These bytes cannot be decoded as a PNG, so choosing this file over the source recipe would not
  // go unnoticed.
  top.Write("generated/content/sprites/badge.png", "not a picture");
  Engine& game = MakeEngine();

  ASSERT_TRUE(game.Scenes().LoadBuildList());
  // The lists are not joined: the generated scene "Other" must be absent.
  EXPECT_EQ(game.Scenes().Builds().Scenes(), std::vector<std::string>{"Own"});
  EXPECT_EQ(game.Scenes().Templates().Get("House").GetComponent<TestRecorder>()->label, "source house");
  EXPECT_EQ(game.Config().Get("storeUrl"), "source store");
  EXPECT_NE(game.Sprites().Get("badge"), nullptr);
  EXPECT_EQ(ErrorLines(log), std::vector<std::string>{});
}

TEST_F(GeneratedContentTest, MessagesSayWhenTheFileIsAGeneratedOne) {
  top.Write("content/templates/Plain.json", "{");
  top.Write("generated/content/templates/Made.json", "{");
  Engine& game = MakeEngine();
  // A lone brace is unfinished JSON, so the first two files are found but fail to parse. A file in
  // neither folder is reported by its relative path, without the generated mark.
  const std::pair<const char*, const char*> cases[] = {{"Plain", "templates/Plain.json: bad JSON"},
                                                       {"Made", "templates/Made.json (generated): bad JSON"},
                                                       {"Missing", "templates/Missing.json: cannot be read"}};
  for (const auto& [name, message] : cases) {
    try {
      game.Scenes().Templates().Get(name);
      // Reached only if nothing was thrown, which would otherwise let the case pass unnoticed.
      ADD_FAILURE() << name << " loaded";
    } catch (const ContentError& error) {
      // Searching backwards from position 0 can match only at the start, so this is a prefix test
      // and the parser's details may follow.
      EXPECT_EQ(std::string(error.what()).rfind(message, 0), 0u) << error.what();
    }
  }
}

TEST_F(GeneratedContentTest, ANameLeavingEitherFolderIsRefused) {
  // Asks the library directly with four shapes of bad path: climbing at once, climbing after a
  // folder, absolute, and with an empty part between two slashes.
  const ContentLibrary content(source, generated);
  for (const char* relative : {"../Escape.json", "templates/../../Escape.json", "/tmp/Escape.json", "templates//x.json"})
    EXPECT_THROW(content.Find(relative), ContentError) << relative;

  // Each name would reach a good template, from the generated folder ("../Escape",
  // "../../../templates/Escape") or from the source ("../../Escape").
  Engine& game = MakeEngine();
  // From `generated/content/templates`, one step up is `generated/content` and three steps are the
  // temporary folder. From `content/templates`, two steps are the temporary folder. Each path ends
  // at one of the files the fixture wrote.
  for (const char* name : {"../Escape", "../../Escape", "../../../templates/Escape"})
    EXPECT_THROW(game.Scenes().Templates().Get(name), ContentError) << name;
  // A refused name must leave no half-made template behind in the world.
  EXPECT_TRUE(game.GetWorld().TemplateRoots().empty());
}

TEST(ContentLibraryTest, WithoutAGeneratedFolderOnlyTheSourceIsRead) {
  TempFolder folder;
  folder.Write("templates/House.json", "{}");
  const ContentLibrary content(folder.Path());
  EXPECT_EQ(content.Roots(), std::vector<std::filesystem::path>{folder.Path()});
  EXPECT_EQ(content.Find("templates/House.json"), folder.Path() / "templates/House.json");
  // An absent file is an empty result here and not an exception, unlike a name that leaves the
  // folder.
  EXPECT_EQ(content.Find("templates/Other.json"), std::nullopt);
  // Gives the place in the source folder where the template would be, although no such file
  // exists; Find would return nothing for it.
  EXPECT_EQ(content.TemplatePath("Other"), folder.Path() / "templates/Other.json");
}

}  // namespace
}  // namespace rubble::test
