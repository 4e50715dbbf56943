/*
 * Loads settings from a content folder and from a user's file into one AppConfig, then checks
 * which value wins and what a bad file costs. Each test writes both files into a TempFolder, calls
 * Load once and reads keys back with Get. A MemoryLogSink behind the DebugLog catches whatever is
 * reported on the way.
 */
#include <gtest/gtest.h>

#include "platform/app/AppConfig.h"
#include "platform/scene/ContentLibrary.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

// The body is pasted in as it stands, so it must itself be a JSON object.
std::string Settings(const std::string& body) {
  return R"({"format": "rubble-settings", "version": 1, "settings": )" + body + "}";
}

TEST(AppConfigTest, TheUsersFileOverridesTheContentKeyByKey) {
  TempFolder folder;
  folder.Write("content/settings.json", Settings(R"({"privacyUrl": "https://a.example/p", "storeHost": "https://s"})"));
  const auto user = folder.Write("data/settings.json", Settings(R"({"privacyUrl": "https://b.example/p"})"));
  const ContentLibrary content(folder.Path() / "content");
  MemoryLogSink sink;
  DebugLog log(&sink);
  AppConfig config;
  config.Load(content, user, log);
  EXPECT_EQ(config.Get("privacyUrl"), "https://b.example/p");
  EXPECT_EQ(config.Get("storeHost"), "https://s");
  EXPECT_EQ(config.Get("nobodyGaveThis"), "");
  // Checked after the reads, so asking for an unknown key must not log either.
  EXPECT_TRUE(sink.lines.empty());
}

TEST(AppConfigTest, AFileThatCannotBeUsedIsReportedOnceAndLeftOutWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {Settings(R"({"privacyUrl": "https://x", "retries": 3})"), "\"retries\" must be a string"},
      {"{not json", "bad JSON"},
      {R"({"format": "rubble-scene", "version": 1, "settings": {}})", "not a rubble-settings file"},
  };
  for (const auto& [text, fragment] : cases) {
    TempFolder folder;
    folder.Write("content/settings.json", Settings(R"({"privacyUrl": "https://a.example/p"})"));
    const auto user = folder.Write("data/settings.json", text);
    MemoryLogSink sink;
    DebugLog log(&sink);
    AppConfig config;
    config.Load(ContentLibrary(folder.Path() / "content"), user, log);
    EXPECT_EQ(config.Get("privacyUrl"), "https://a.example/p") << "nothing of a refused file is taken";
    ASSERT_EQ(sink.Count(LogLevel::Error), 1u) << text;
    EXPECT_TRUE(sink.Contains(fragment, LogLevel::Error)) << sink.lines[0].text;
  }
}

}  // namespace
}  // namespace rubble::test
