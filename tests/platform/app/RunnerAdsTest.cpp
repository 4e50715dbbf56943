/*
 * Drives an interstitial ad and the app state with the runner's ads, ad and app commands, and
 * compares the lines written word for word. Ad events and command answers go to the same output,
 * so an event delivered during a frames command comes before that command's ok line. A second test
 * builds engines from settings files to check the fill mode they start with.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/app/ScriptRunner.h"
#include "support/EngineFixture.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

using nlohmann::json;
using ::testing::ElementsAre;

class RunnerAdsTest : public EngineTest {
protected:
  // What the runner wrote for `line` and the frames after it, each line as its payload's text.
  std::vector<std::string> Run(const std::string& line) {
    runner.Execute(line);
    std::vector<std::string> texts;
    for (const json& each : written.Take()) {
      json payload = each;
      // Frame and time would differ from step to step, so they are dropped. The JSON library
      // writes keys in alphabetical order, which the expected texts must follow.
      payload.erase("frame");
      payload.erase("time");
      texts.push_back(payload.dump());
    }
    return texts;
  }

  RunnerLines written;
  ScriptRunner runner{engine, written.output, 60};
};

TEST_F(RunnerAdsTest, AdsAdAndAppCommandsDriveTheSdkAndEachActionIsALineOfItsOwn) {
  std::shared_ptr<ads::InterstitialAd> ad = engine.Ads().CreateInterstitial("inter-7");
  // The steps build on each other and cannot be reordered: the ad must load under fill before it
  // can be shown, and be shown before it can be closed. Closing answers at once, but its event
  // arrives with the next frame. Going to the background twice gives two events, although the
  // state does not change the second time.
  const struct {
    const char* line;
    std::function<void()> before;
    std::vector<std::string> written;
  } steps[] = {
      {"ads offline", [] {}, {R"({"ok":"ads offline"})"}},
      {"frames 12", [&] { ad->LoadAd({}); },
       {R"({"ads":"failed to load","detail":"Network error: the device is offline.","format":"interstitial","unit":"inter-7"})",
        R"({"ok":"frames 12"})"}},
      {"ads fill", [] {}, {R"({"ok":"ads fill"})"}},
      {"frames 30", [&] { ad->LoadAd({}); },
       {R"({"ads":"loaded","format":"interstitial","unit":"inter-7"})", R"({"ok":"frames 30"})"}},
      {"ad close", [&] { ad->Show(); }, {R"({"ok":"ad close"})"}},
      {"frames 1", [] {}, {R"({"ads":"closed","format":"interstitial","unit":"inter-7"})", R"({"ok":"frames 1"})"}},
      {"ad close", [] {}, {R"({"error":"ad close: no full-screen ad is on the screen"})"}},
      {"app background", [] {}, {R"({"ok":"app background"})"}},
      {"app background", [] {}, {R"({"ok":"app background"})"}},
      {"frames 1", [] {},
       {R"({"ads":"app state","detail":"Background","format":"sdk"})",
        R"({"ads":"app state","detail":"Background","format":"sdk"})", R"({"ok":"frames 1"})"}},
      {"ads never", [] {}, {R"({"error":"ads takes fill, nofill, offline or slow, not \"never\""})"}},
      {"ad open", [] {}, {R"({"error":"ad takes close, not \"open\""})"}},
      {"app sideways", [] {}, {R"({"error":"app takes foreground or background, not \"sideways\""})"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.line);
    // Runs ahead of the command, so a load begun here has that command's frames to finish in.
    step.before();
    EXPECT_EQ(Run(step.line), step.written);
  }
  // The refused "app sideways" must leave the earlier background state as it was.
  EXPECT_FALSE(engine.App().IsInForeground());
  // The ads' lines stay out of the game's debug log.
  for (const auto& line : log.lines) EXPECT_EQ(line.text.find("inter-7"), std::string::npos) << line.text;
}

TEST_F(RunnerAdsTest, TheFillModeStartsAsTheSettingAdsFill) {
  const struct {
    const char* setting;
    ads::FillMode mode;
    // An unknown word falls back to Fill and is reported with a warning that names the setting.
    bool warned;
  } cases[] = {{"nofill", ads::FillMode::NoFill, false},
               {"slow", ads::FillMode::Slow, false},
               {"sometimes", ads::FillMode::Fill, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    TempFolder folder;
    EngineSettings settings = Settings();
    MemoryLogSink lines;
    settings.logSink = &lines;
    settings.userConfigFile =
        folder.Write("user.json", std::string(R"({"format": "rubble-settings", "version": 1, "settings": {"adsFill": ")") +
                                      c.setting + "\"}}");
    // Declared after its log sink and folder, so it is destroyed before them.
    Engine other(settings);
    EXPECT_EQ(other.Ads().GetFillMode(), c.mode);
    EXPECT_EQ(lines.Contains("\"adsFill\"", LogLevel::Warning), c.warned);
  }
  EXPECT_EQ(engine.Ads().GetFillMode(), ads::FillMode::Fill) << "the content's settings say fill";
}

}  // namespace
}  // namespace rubble::test
