// Every JSON file the game and its tools read, against hostile texts: each is refused with one
// error naming the file, and nothing crashes.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/AnimationLibrary.h"
#include "platform/app/AppConfig.h"
#include "platform/app/Engine.h"
#include "platform/assets/MaterialLibrary.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/assets/SpriteLibrary.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/SceneDirector.h"
#include "platform/scene/TemplateLibrary.h"
#include "soundgen/Recipe.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "towngen/RecipeError.h"
#include "towngen/RecipeReader.h"

namespace rubble::test {
namespace {

// One reader of JSON: where its file goes, the format it expects, and how it is made to read it.
// `load` returns the errors the reading gave (logged, or thrown).
struct Reader {
  const char* name;
  // Relative to the test's temporary folder, which is also the content root of the engine. The
  // test looks for its last part in the error.
  const char* file;
  const char* format;
  // False for a reader that does not look at the version, which then skips the case with a bad
  // one.
  bool checksVersion;
  // Gets the engine, the folder and the log, and uses what it needs; some readers run without the
  // engine.
  std::function<std::vector<std::string>(Engine&, const TempFolder&, MemoryLogSink&)> load;
};

std::vector<std::string> Errors(const MemoryLogSink& sink) {
  std::vector<std::string> errors;
  for (const auto& line : sink.lines)
    if (line.level == LogLevel::Error) errors.push_back(line.text);
  return errors;
}

// `Error` is named by the caller and `F` is deduced. No exception gives an empty list, which fails
// the count of one error, and an exception of another type is not caught here and fails the test.
template <class Error, class F>
std::vector<std::string> Thrown(F&& read) {
  try {
    read();
  } catch (const Error& error) {
    return {error.what()};
  }
  return {};
}

// The names passed to the readers must match the file stems, "Bad" for content looked up by name.
// The readers report in different ways, through the log, an exception or an output string, and
// each entry turns its own way into a list of errors.
const Reader kReaders[] = {
    {"Scene", "scenes/Bad.json", "rubble-scene", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink& log) {
       engine.Scenes().LoadNow("Bad");
       return Errors(log);
     }},
    {"Template", "templates/Bad.json", "rubble-template", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink&) {
       return Thrown<ContentError>([&] { engine.Scenes().Templates().Get("Bad"); });
     }},
    {"Material", "materials/Bad.json", "rubble-material", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink& log) {
       engine.Materials().Get("Bad");
       return Errors(log);
     }},
    {"SpriteRecipe", "sprites/Bad.json", "rubble-sprite", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink& log) {
       engine.Sprites().Get("Bad");
       return Errors(log);
     }},
    {"Mesh", "meshes/Bad.json", "rubble-mesh", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink&) {
       std::string error;
       engine.Meshes().Find("Bad", &error);
       // An untouched string means no error was given, and becomes an empty list rather than a
       // list with one empty text.
       return error.empty() ? std::vector<std::string>{} : std::vector<std::string>{error};
     }},
    {"Animation", "animations/Bad.json", "rubble-animation", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink& log) {
       engine.Animations().Find("Bad");
       return Errors(log);
     }},
    {"BuildList", "build.json", "rubble-build", true,
     [](Engine& engine, const TempFolder&, MemoryLogSink& log) {
       engine.Scenes().LoadBuildList();
       return Errors(log);
     }},
    {"ContentSettings", "settings.json", "rubble-settings", true,
     [](Engine&, const TempFolder& folder, MemoryLogSink& log) {
       // A separate DebugLog on the same sink, so that Errors finds what this loading logged.
       DebugLog debug(&log);
       AppConfig().Load(ContentLibrary(folder.Path()), {}, debug);
       return Errors(log);
     }},
    {"UsersSettings", "data/settings.json", "rubble-settings", true,
     [](Engine&, const TempFolder& folder, MemoryLogSink& log) {
       DebugLog debug(&log);
       // The content folder "none" does not exist, so the user's file is the only settings file
       // there is to read.
       AppConfig().Load(ContentLibrary(folder.Path() / "none"), folder.Path() / "data/settings.json", debug);
       return Errors(log);
     }},
    {"SoundRecipe", "sounds/bad.json", "rubble-sound", true,
     [](Engine&, const TempFolder& folder, MemoryLogSink&) {
       // Catches every standard exception, so it is the checks on the file name and fragment that
       // pin down the error.
       return Thrown<std::exception>([&] { soundgen::LoadRecipe(folder.Path() / "sounds/bad.json"); });
     }},
    {"TownRecipe", "towns/bad.json", "rubble-town", false,
     [](Engine&, const TempFolder& folder, MemoryLogSink&) {
       return Thrown<towngen::RecipeError>(
           [&] { towngen::ReadRecipeFile(folder.Path() / "towns/bad.json", "towns/bad.json"); });
     }},
};

struct Hostile {
  const char* name;
  std::string body;  // the document's other keys, after its format and version
  // Text the error must contain, so that the refusal is for the intended reason.
  const char* fragment;
  // When true, the bad value takes the place of the version and the body stays empty.
  bool isVersion = false;
};

// The brackets balance, so this is well-formed JSON and depth is the reason left to refuse it. It
// stands before kHostile, whose entries copy it while they are initialised in order of
// declaration.
const std::string kDeep = std::string(20000, '[') + std::string(20000, ']');

const Hostile kHostile[] = {
    {"NumberTooLargeForADouble", R"("x": 1e400)", "1e400"},
    {"DeepNesting", R"("x": )" + kDeep, "nest deeper than"},
    {"BadUtf8", "\"x\": \"\xff\xfe\"", "bad JSON at line 1"},
    {"TruncatedText", R"("x": [1, 2)", "bad JSON at line 1"},
    {"VersionPastTheRangeOfInt", "", "4294967297", true},
};

TEST(HostileContentTest, EveryReaderRefusesEveryHostileFileWithOneErrorNamingIt) {
  for (const Reader& reader : kReaders)
    for (const Hostile& hostile : kHostile) {
      // Eleven readers and five texts make 55 pairs, and this leaves out one of them.
      if (hostile.isVersion && !reader.checksVersion) continue;
      SCOPED_TRACE(std::string(reader.name) + " / " + hostile.name);
      TempFolder folder;
      MemoryLogSink log;
      const std::string version = hostile.isVersion ? "4294967297" : "1";
      const std::string text = "{\"format\": \"" + std::string(reader.format) + "\", \"version\": " + version +
                               (hostile.body.empty() ? "" : ", " + hostile.body) + "}";
      // The scene reader needs "Bad" in a valid build list. For the build list's own case, this
      // file is the hostile one and is written below.
      if (std::string(reader.file) != "build.json")
        folder.Write("build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Bad"]})");
      folder.Write(reader.file, text);
      EngineSettings settings;
      settings.contentRoot = folder.Path();
      settings.logSink = &log;
      Engine engine(settings);
      if (std::string(reader.file) != "build.json") {
        ASSERT_TRUE(engine.Scenes().LoadBuildList());
      }
      // The engine may have met the hostile file while starting, so just the errors of the reading
      // below are counted.
      log.lines.clear();

      const std::vector<std::string> errors = reader.load(engine, folder, log);
      // An assertion and not an expectation, because the next checks use the first error.
      ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
      // The folder is left out, since readers may show the path in full or relative to their root.
      const std::string shown = std::filesystem::path(reader.file).filename().string();
      EXPECT_NE(errors[0].find(shown), std::string::npos) << errors[0];
      EXPECT_NE(errors[0].find(hostile.fragment), std::string::npos) << errors[0];
    }
}

TEST(HostileContentTest, TheUsersDamagedSettingsAreMovedAsideNeverDeleted) {
  TempFolder folder;
  const std::string damaged = R"({"format": "rubble-settings", "version": 1, "settings": {"a": 1e400}})";
  const auto user = folder.Write("data/settings.json", damaged);
  // Gives the same key a good value in the content, so the check below shows that the damaged user
  // file does not spoil it.
  folder.Write("content/settings.json", R"({"format": "rubble-settings", "version": 1, "settings": {"a": "own"}})");
  MemoryLogSink log;
  DebugLog debug(&log);
  AppConfig config;
  config.Load(ContentLibrary(folder.Path() / "content"), user, debug);
  EXPECT_EQ(config.Get("a"), "own");
  EXPECT_FALSE(std::filesystem::exists(user));
  std::vector<std::filesystem::path> aside;
  // Lists the whole folder, so one entry means the file was renamed and no second copy or
  // temporary file is left.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path() / "data")) aside.push_back(entry.path());
  ASSERT_EQ(aside.size(), 1u);
  // The ending after the prefix differs from one run to the next or may do so, so only the start
  // is compared.
  EXPECT_EQ(aside[0].filename().string().rfind("settings.json.damaged-", 0), 0u) << aside[0];
  // The text is kept to the byte, damage included, so the user can still recover the settings.
  EXPECT_EQ(ReadText(aside[0]), damaged);
  const std::vector<std::string> errors = Errors(log);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("moved it to"), std::string::npos) << errors[0];
  // The message has to tell the user the full path where the old file now is.
  EXPECT_NE(errors[0].find(aside[0].string()), std::string::npos) << errors[0];

  // The content's own file is never moved, and the next start reads cleanly.
  MemoryLogSink again;
  DebugLog second(&again);
  // The user's path is now empty, and a missing user file must not log a line of any level.
  config.Load(ContentLibrary(folder.Path() / "content"), user, second);
  EXPECT_TRUE(again.lines.empty());
  EXPECT_TRUE(std::filesystem::exists(folder.Path() / "content/settings.json"));
}

}  // namespace
}  // namespace rubble::test
