// The ads of a whole session in the real game: the real binary plays tests/scenario/ads.txt from
// a fresh install's consent screen, once for each fill mode of the SDK, and the ad service's log
// lines are checked in order: the SDK only started on acceptance, the first requests, play's
// rewarded requests, the restart's interstitial over the reload, a rewarded ad, the app-open
// ad on the second return to the foreground, and the restart to the menu; and the game's time
// running again after every ad, whether it showed or not.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include "platform/ads/AdErrors.h"
#include "platform/ads/FillMode.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/RunDumps.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using ads::FillMode;
using nlohmann::json;
using ::testing::ElementsAreArray;
using ::testing::Matcher;
using ::testing::MatchesRegex;

const fs::path kScenarioDir = fs::path(__FILE__).parent_path();

/// A paid-event line of `text` (its currency and value are the SDK's).
Matcher<std::string> Paid(const std::string& text) {
  std::string pattern;
  for (const char c : text) {
    if (c == '.') pattern += '\\';
    pattern += c;
  }
  return MatchesRegex(pattern + " \\(currency: [A-Z]+, value: [0-9]+");
}

/// The log lines ads.txt gives in `mode`, in order.
std::vector<Matcher<std::string>> ExpectedLines(FillMode mode) {
  const bool fills = mode == FillMode::Fill || mode == FillMode::Slow;
  const ads::AdError error = mode == FillMode::NoFill ? ads::AdErrors::NoFill() : ads::AdErrors::Network();
  std::vector<Matcher<std::string>> lines;
  const auto add = [&](std::initializer_list<Matcher<std::string>> more) { lines.insert(lines.end(), more); };

  // Acceptance starts the SDK, which asks for the first slots.
  add({"AgeValueCheck  : 18", "Initialization complete.", "Requesting Banner ad.", "Requesting Interstitial ad.",
       "Requesting D2 Interstitial ad."});
  if (fills) {
    add({"Banner ad loaded.", Paid("Banner ad received a paid event."), "Interstitial ad loaded.",
         "D2 Interstitial ad loaded."});
  } else {
    add({"Banner ad failed to load with error: " + error.message,
         "Interstitial ad failed to load with error: " + error.message,
         "D2 Interstitial ad failed to load with error: " + error.message});
  }
  // Play.
  add({"Requesting Rewarded ad.", "Requesting Secondary_Reward ad."});
  if (fills) add({"Reward ad loaded.", "Secondary_Reward ad loaded."});
  else add({"Reward ad failed to load.", "Secondary_Reward failed to load."});
  // The restart, straight into play.
  if (fills) {
    add({"Interstitial ad opening.", "Interstitial ad recorded an impression.",
         Paid("Interstitial ad received a paid event."), "Requesting Rewarded ad.", "Requesting Secondary_Reward ad.",
         "Requesting Banner ad."});
    // The ad closes by itself after 5 s, before a slow network has answered.
    if (mode == FillMode::Slow) add({"Interstitial ad closed."});
    add({"Reward ad loaded.", "Secondary_Reward ad loaded.", "Banner ad loaded.",
         Paid("Banner ad received a paid event.")});
    if (mode == FillMode::Fill) add({"Interstitial ad closed."});
  } else {
    add({"Interstitial ad is not ready yet.", "Requesting Interstitial ad.", "Requesting Rewarded ad.",
         "Requesting Secondary_Reward ad.", "Requesting Banner ad.",
         "Interstitial ad failed to load with error: " + error.message, "Reward ad failed to load.",
         "Secondary_Reward failed to load.", "Banner ad failed to load with error: " + error.message});
  }
  // The rewarded ad.
  if (fills) {
    add({"Reward ad opening.", "Reward ad recorded an impression.", Paid("Rewarded ad received a paid event."),
         "User earned Reward ad reward: 10", "Reward ad closed."});
  } else {
    add({"Reward ad failed to show with error: " + ads::AdErrors::NotReady().message});
  }
  // Two returns to the foreground.
  add({"App State is Background", "App State is Foreground", "Requesting App Open ad."});
  if (fills) {
    add({"App Open ad loaded. Please background the app and return.", "App State is Background",
         "App State is Foreground", "App Open ad opened.", "App Open ad recorded an impression.",
         Paid("App Open ad received a paid event."), "App Open ad dismissed."});
  } else {
    add({"App Open ad failed to load with error: " + error.ToString(), "App State is Background",
         "App State is Foreground", "Requesting App Open ad.",
         "App Open ad failed to load with error: " + error.ToString()});
  }
  // The restart to the menu.
  add({"Interstitial ad is not ready yet.", "Requesting Interstitial ad."});
  add({fills ? Matcher<std::string>("Interstitial ad loaded.")
             : Matcher<std::string>("Interstitial ad failed to load with error: " + error.message)});
  return lines;
}

TEST(AdsScenarioTest, EveryFillModeLogsTheAdsInOrderAndNeverLeavesTheGamePaused) {
  for (const FillMode mode : {FillMode::Fill, FillMode::NoFill, FillMode::Offline, FillMode::Slow}) {
    SCOPED_TRACE(ads::FillModeName(mode));
    TempFolder folder;
    const fs::path script = folder.Write("ads.txt", std::string("ads ") + ads::FillModeName(mode) + "\n" +
                                                        ReadText(kScenarioDir / "ads.txt"));
    const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, script, folder.Path() / "prefs.sqlite", folder.Path());
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{});

    std::vector<std::string> logged;
    for (const json& line : run.lines)
      if (line.is_object() && line.contains("log")) logged.push_back(line["log"]);
    EXPECT_THAT(logged, ElementsAreArray(ExpectedLines(mode)));

    RunDumps dumps(run);
    const json& beforeConsent = dumps.Next();
    EXPECT_EQ(beforeConsent["scene"], "Consent");
    EXPECT_FALSE(Dumped(beforeConsent)["activeSelf"].get<bool>()) << "the service's object stays off until consent";
    const json& afterConsent = dumps.Next();
    EXPECT_EQ(afterConsent["scene"], "Gameplay");
    EXPECT_TRUE(Dumped(afterConsent)["activeSelf"].get<bool>()) << "the service outlived the consent scene";
    // Paused under the restart's interstitial: shown or failed, its end set the time going again.
    EXPECT_EQ(dumps.Next()["timeScale"], 1.0);
    EXPECT_EQ(dumps.Next()["timeScale"], 1.0);
    EXPECT_EQ(dumps.Left(), 0u);
  }
}

}  // namespace
}  // namespace rubble::test
