/*
 * Drives the consent screen from stored preferences through to their outcome: a test sets the
 * preferences, enters the Consent scene, works its slider or buttons, then reads back the
 * preferences, the active scene, the log and the browser. Stored values carry over from one scene
 * entry to the next, so a loop over cases writes them anew before it enters again. The last test
 * also builds an instance by hand and calls an operation of another by name.
 */
#include "consent/PrivacyPolicy.h"

#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "flow/PrefsKeys.h"
#include "platform/core/Operations.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace rubble::test {
namespace {

using game::PrivacyPolicy;
using ::testing::ElementsAre;

namespace prefs = game::prefs;

class PrivacyPolicyTest : public FlowTest {
protected:
  Slider& AgeSlider() const { return *Find("Consent Panel/Age Slider").GetComponent<Slider>(); }
  std::string AgeText() const { return Find("Consent Panel/Age").GetComponent<Text>()->text; }
  /// The debug-log lines that are plain information.
  std::vector<std::string> InfoLines() const {
    // Both channel and level must match, because the tests compare the whole list and a line of
    // another kind would break the match.
    std::vector<std::string> lines;
    for (const auto& line : log.lines)
      if (line.channel == LogChannel::Debug && line.level == LogLevel::Info) lines.push_back(line.text);
    return lines;
  }
  const std::string& Scene() { return engine.Scenes().ActiveScene(); }
};

TEST_F(PrivacyPolicyTest, WithoutAcceptanceTheConsentScreenWaitsForAnAnswer) {
  // Only 1 counts as acceptance, so 2 and -1 must wait just as 0 does.
  for (const int32_t accepted : {0, 2, -1}) {
    engine.Prefs().SetInt(prefs::kAccepted, accepted);
    // Reset in each pass, so that kNeverSleep below comes from this entry and not from the one
    // before.
    engine.App().SetSleepTimeout(0);
    Enter("Consent");
    EXPECT_FALSE(Shown("Welcome Back")) << accepted;
    EXPECT_EQ(engine.App().SleepTimeout(), AppShell::kNeverSleep) << accepted;
    // Three seconds at 60 frames a second, well past the one second after which a returning player
    // moves on.
    Frames(180);
    EXPECT_EQ(Scene(), "Consent") << accepted;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(PrivacyPolicyTest, AReturningPlayerPassesOnToGameplayAfterOneSecondOfGameTime) {
  engine.Prefs().SetInt(prefs::kAccepted, 1);
  engine.Clock().SetTimeScale(0.5f);
  ASSERT_TRUE(engine.Scenes().LoadNow("Consent"));
  EXPECT_TRUE(Shown("Welcome Back"));
  // The limit of 600 is five times the 120 frames expected, so a screen that never moves on fails
  // the test instead of hanging it.
  const int frames = FramesUntil([&] { return Scene() == "Gameplay"; }, 600);
  EXPECT_GE(frames, 119);  // one second of game time at half speed, at 60 frames a second
  EXPECT_LE(frames, 121);
}

TEST_F(PrivacyPolicyTest, AcceptingStoresTheAgeFlagAndTheAcceptanceAndLoadsGameplayAtOnce) {
  const struct {
    std::optional<float> moveTo;
    const char* text;
    // The flag is 1 from a whole age of 17 up. The age is cut, not rounded: 16.9 becomes 16 and
    // stores 0, although the text still shows 16.9.
    int32_t gdpr;
    const char* logLine;
  } cases[] = {
      {std::nullopt, "18", 1, "AgeValueCheck  : 18"},  // the slider's 18.7 as set-up read it
      {16.0f, "16", 0, "AgeValueCheck  : 16"},
      {17.0f, "17", 1, "AgeValueCheck  : 17"},
      {16.9f, "16.9", 0, "AgeValueCheck  : 16"},
  };
  for (const auto& c : cases) {
    // The case before stored 1, which would send this entry straight on as a returning player.
    engine.Prefs().SetInt(prefs::kAccepted, 0);
    // Accepting writes 0 or 1, so a 7 left behind would show that nothing was written.
    engine.Prefs().SetInt(prefs::kGdpr, 7);
    Enter("Consent");
    if (c.moveTo) AgeSlider().SetValue(*c.moveTo);
    EXPECT_EQ(AgeText(), c.text) << c.text;
    log.lines.clear();

    Press("Consent Panel/Accept");
    EXPECT_THAT(InfoLines(), ElementsAre(c.logLine));
    EXPECT_EQ(Stored(prefs::kGdpr), c.gdpr) << c.text;
    EXPECT_EQ(Stored(prefs::kAccepted), 1) << c.text;
    Frames(1);
    EXPECT_EQ(Scene(), "Gameplay") << c.text << ": no wait";
  }
}

TEST_F(PrivacyPolicyTest, RejectingQuitsAndStoresNothing) {
  // A value other than 1 keeps the screen waiting, and would turn into 1 if rejecting stored an
  // acceptance.
  engine.Prefs().SetInt(prefs::kAccepted, 2);
  engine.Prefs().SetInt(prefs::kGdpr, 1);
  Enter("Consent");
  AgeSlider().SetValue(30);
  Press("Consent Panel/Reject");
  EXPECT_TRUE(engine.App().IsQuitRequested());
  EXPECT_EQ(Stored(prefs::kAccepted), 2);
  EXPECT_EQ(Stored(prefs::kGdpr), 1);
  EXPECT_FALSE(engine.Scenes().HasPendingLoad());
}

TEST_F(PrivacyPolicyTest, ThePrivacyLinkLogsAndOpensThePolicyPageEveryTime) {
  engine.Config().Set("privacyUrl", "https://rubble.example/privacy");
  Enter("Consent");
  log.lines.clear();
  Press("Consent Panel/Privacy");
  Press("Consent Panel/Privacy");
  EXPECT_THAT(InfoLines(), ElementsAre("Visit Privacy Blog Spot", "Visit Privacy Blog Spot"));
  EXPECT_THAT(browser.urls, ElementsAre("https://rubble.example/privacy", "https://rubble.example/privacy"));
  EXPECT_EQ(Scene(), "Consent");
}

TEST_F(PrivacyPolicyTest, AButtonOnlyInstanceNeverTouchesTheSliderAndStillKeepsTheScreenOn) {
  // Alone, with no slider or text at all, it sets up without a fault.
  SceneObject& alone = world.CreateObject("Alone");
  // Kept inactive until both fields are set, so that it starts up with IsButton already true.
  alone.SetActive(false);
  PrivacyPolicy& only = alone.AddComponent<PrivacyPolicy>();
  only.IsButton = true;
  only.parentObj = &world.CreateObject("Alone Panel");
  alone.SetActive(true);
  Frames(1);
  EXPECT_EQ(engine.App().SleepTimeout(), AppShell::kNeverSleep);

  Enter("Consent");
  EXPECT_EQ(AgeSlider().onValueChanged.size(), 1u) << "only the slider's own instance follows it";
  AgeSlider().SetValue(30);
  EXPECT_EQ(AgeText(), "30");
  EXPECT_EQ(Find("Consent Panel/Button Age").GetComponent<Text>()->text, "?");

  // Its age was never read, so accepting on it stores the flag of age 0.
  PrivacyPolicy& buttons = *Find("Button Policy").GetComponent<PrivacyPolicy>();
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  log.lines.clear();
  // Called by its registered name, which also proves that the operation can be found that way.
  ASSERT_TRUE(InvokeOperation(buttons, *buttons.Type().FindOperation("PrivacyAccepted"), {}));
  EXPECT_THAT(InfoLines(), ElementsAre("AgeValueCheck  : 0"));
  EXPECT_EQ(Stored(prefs::kGdpr), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::test
