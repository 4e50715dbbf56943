// The game's spine end to end: the real binary plays tests/scenario/spine.txt on the real
// content from a fresh install to the app quitting, then returning.txt with the same stored
// settings, and the answers of both runs are checked step by step.

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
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

using Session = GameRun;

/// Runs the game headless on the real content with `script` and the stored settings `prefs`,
/// its data folder in `folder` so that no settings of the user's own take part.
Session Play(const TempFolder& folder, const fs::path& script, const fs::path& prefs) {
  return PlayScript(RUBBLE_CONTENT_DIR, script, prefs, folder.Path());
}

/// Walks a session's answers in order.
class Answers {
public:
  explicit Answers(const Session& session) : lines_(session.lines) {}

  /// The next answer that carries `key` ("dump", "prefs", "log", "quit"...), or null.
  const json& Next(std::string_view key) {
    while (at_ < lines_.size()) {
      const json& line = lines_[at_++];
      if (line.is_object() && line.contains(key)) return line;
    }
    ADD_FAILURE() << "no more \"" << key << "\" answers";
    return kNull;
  }
  /// Whether an answer with `key` equal to `value` comes later; moves past it.
  bool Reaches(std::string_view key, const json& value) {
    while (at_ < lines_.size()) {
      const json& line = lines_[at_++];
      if (line.is_object() && line.contains(key) && line[std::string(key)] == value) return true;
    }
    return false;
  }
  /// The value of the next "prefs" answer, which must be for `key`.
  int NextPrefs(const std::string& key) {
    const json& line = Next("prefs");
    if (line.is_null()) return INT32_MIN;
    EXPECT_EQ(line["prefs"]["key"], key);
    return line["prefs"]["value"].get<int>();
  }
  /// The next dump, with the scene it was taken in.
  const json& NextDump(const std::string& scene) {
    const json& line = Next("dump");
    if (line.is_null()) return kNull;
    EXPECT_EQ(line["dump"]["scene"], scene) << "a dump of " << line["dump"]["objects"][0]["path"];
    return line["dump"];
  }

private:
  static inline const json kNull;
  const std::vector<json>& lines_;
  std::size_t at_ = 0;
};

bool SetActive(const json& dump, const std::string& path) {
  const json& object = Find(dump, path);
  return object.is_object() && object["activeSelf"].get<bool>();
}

std::string TextOf(const json& dump, const std::string& path) {
  const json& object = Find(dump, path);
  if (object.is_object())
    for (const json& component : object["components"])
      if (component["type"] == "Text") return component["fields"]["text"];
  ADD_FAILURE() << "\"" << path << "\" has no text";
  return "";
}

int CountOf(const Session& session, std::string_view key, const json& value) {
  int count = 0;
  for (const json& line : session.lines)
    if (line.is_object() && line.contains(key) && line[std::string(key)] == value) ++count;
  return count;
}

double TimeOfOk(const Session& session, const std::string& command) {
  for (const json& line : session.lines)
    if (line.is_object() && line.contains("ok") && line["ok"] == command) return line["time"].get<double>();
  ADD_FAILURE() << "no answer to " << command;
  return NAN;
}

const std::string kButtons = "Canvas/Gameplay UI/Gameplay Buttons";

/// A setting of the content's settings.json.
std::string Setting(const std::string& key) {
  const json settings = json::parse(ReadText(fs::path(RUBBLE_CONTENT_DIR) / "settings.json"), nullptr, false);
  if (!settings.is_object() || !settings["settings"].contains(key)) {
    ADD_FAILURE() << "content/settings.json has no " << key;
    return "";
  }
  return settings["settings"][key];
}

TEST(SpineScenarioTest, AFreshInstallPlaysThroughToQuitAndTheNextStartSkipsConsent) {
  TempFolder folder;
  const fs::path prefs = folder.Path() / "prefs.sqlite";

  const Session spine = Play(folder, kScenarioDir / "spine.txt", prefs);
  ASSERT_EQ(spine.exitCode, 0) << spine.err;
  EXPECT_EQ(ErrorsOf(spine.lines), std::vector<std::string>{}) << "every scene loads and every button is found and pressable";
  {
    Answers answers(spine);
    // Consent, fresh install: the returning player's panel stays hidden.
    json dump = answers.NextDump("Consent");
    EXPECT_FALSE(SetActive(dump, "Canvas/Returning Panel"));
    dump = answers.NextDump("Consent");
    EXPECT_EQ(TextOf(dump, "Canvas/Consent Panel/Age Value"), "52") << "the slider's middle, shown by its text";
    EXPECT_TRUE(answers.Reaches("log", "Visit Privacy Blog Spot"));
    EXPECT_EQ(answers.Next("url").value("url", ""), Setting("privacyUrl"));
    EXPECT_TRUE(answers.Reaches("log", "AgeValueCheck  : 52")) << "accepting uses the age of the slider's owner";
    EXPECT_EQ(answers.NextPrefs("Accepted"), 1);
    EXPECT_EQ(answers.NextPrefs("GDPR"), 1);

    // The main menu at night (map 0), sound on.
    dump = answers.NextDump("Gameplay");
    EXPECT_TRUE(Shown(dump, "Canvas/Main Menu"));
    EXPECT_EQ(dump["masterVolume"], 1.0);
    EXPECT_TRUE(Shown(answers.NextDump("Gameplay"), "Night Env/Moonlight"));
    EXPECT_FALSE(Shown(answers.NextDump("Gameplay"), "Day Env/Sun"));
    EXPECT_EQ(answers.Next("url").value("url", ""),
              Setting("storeHost") + "/store/apps/details?id=" + Setting("companionAppId") + "&hl=en&gl=US");

    // Play, then pause and resume.
    dump = answers.NextDump("Gameplay");
    EXPECT_TRUE(Shown(dump, kButtons));
    EXPECT_TRUE(Shown(dump, kButtons + "/Sound On"));
    EXPECT_FALSE(Shown(dump, kButtons + "/Sound Off"));
    dump = answers.NextDump("Gameplay");
    EXPECT_TRUE(Shown(dump, "Canvas/Pause Menu"));
    EXPECT_EQ(dump["timeScale"], 0.0);
    EXPECT_EQ(dump["masterVolume"], 0.0);
    const auto sprite = [&](const json& of, const std::string& button) {
      return FieldOf(of, "Canvas/Pause Menu/Panel/Debris/" + button, "Image", "sprite");
    };
    EXPECT_EQ(sprite(dump, "Medium"), "ui/buttonPrimary") << "a fresh install's debris level";
    EXPECT_EQ(sprite(dump, "High"), "ui/buttonSecondary");
    EXPECT_EQ(answers.NextPrefs("Debris"), 2);
    dump = answers.NextDump("Gameplay");
    EXPECT_EQ(sprite(dump, "Low"), "ui/buttonSecondary");
    EXPECT_EQ(sprite(dump, "Medium"), "ui/buttonSecondary");
    EXPECT_EQ(sprite(dump, "High"), "ui/buttonPrimary");
    dump = answers.NextDump("Gameplay");
    EXPECT_FALSE(SetActive(dump, "Canvas/Pause Menu"));
    EXPECT_EQ(dump["timeScale"], 1.0);
    EXPECT_EQ(dump["masterVolume"], 1.0);

    // Sound off: stored, silent, and the other speaker shows.
    EXPECT_EQ(answers.NextPrefs("SoundOff"), 1);
    dump = answers.NextDump("Gameplay");
    EXPECT_EQ(dump["masterVolume"], 0.0);
    EXPECT_FALSE(Shown(dump, kButtons + "/Sound On"));
    EXPECT_TRUE(Shown(dump, kButtons + "/Sound Off"));

    // Home: the gameplay screen gives way to the main menu.
    EXPECT_FALSE(SetActive(answers.NextDump("Gameplay"), "Canvas/Gameplay UI"));

    // Map 3: stored, straight into play by day, the direct-play request used up.
    EXPECT_EQ(answers.NextPrefs("MyLevel"), 3);
    EXPECT_EQ(answers.NextPrefs("DirectPlay"), 0);
    dump = answers.NextDump("Gameplay");
    EXPECT_TRUE(Shown(dump, kButtons));
    EXPECT_TRUE(Shown(dump, kButtons + "/Sound Off")) << "the sound preference outlives the reload";
    EXPECT_EQ(dump["masterVolume"], 0.0);
    EXPECT_FALSE(SetActive(answers.NextDump("Gameplay"), "Canvas/Main Menu"));
    EXPECT_TRUE(Shown(answers.NextDump("Gameplay"), "Day Env/Sun"));
    EXPECT_FALSE(Shown(answers.NextDump("Gameplay"), "Night Env/Moonlight"));

    // Restart to the menu: the main menu again, still by day.
    EXPECT_TRUE(Shown(answers.NextDump("Gameplay"), "Canvas/Main Menu"));
    EXPECT_TRUE(Shown(answers.NextDump("Gameplay"), "Day Env/Sun"));

    // Exit: the quit scene, and the app quits two and a half seconds later.
    EXPECT_TRUE(Shown(answers.NextDump("Quit"), "Canvas/Farewell"));
    const json& quit = answers.Next("quit");
    ASSERT_FALSE(quit.is_null());
    const double exitPressed = TimeOfOk(spine, "click \"Canvas/Main Menu/Left Column/Exit\"");
    EXPECT_NEAR(quit["time"].get<double>() - exitPressed, 2.5, 0.05);
  }
  // Seven buttons click (play, debris, sound off, home, map, maps, exit); the links, pause and
  // resume do not.
  EXPECT_EQ(CountOf(spine, "sound", "click"), 7);

  // The next start: the loading panel over the consent screen, then the main menu after a second.
  const Session returning = Play(folder, kScenarioDir / "returning.txt", prefs);
  ASSERT_EQ(returning.exitCode, 0) << returning.err;
  EXPECT_EQ(ErrorsOf(returning.lines), std::vector<std::string>{});
  Answers answers(returning);
  EXPECT_TRUE(Shown(answers.NextDump("Consent"), "Canvas/Returning Panel")) << "at 0.9 s";
  EXPECT_TRUE(Shown(answers.NextDump("Gameplay"), "Canvas/Main Menu")) << "at 1.1 s";
}

}  // namespace
}  // namespace rubble::test
