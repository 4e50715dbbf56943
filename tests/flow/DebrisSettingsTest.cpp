/*
 * Plays the debris row of the pause screen as a player would and checks that the stored level, the
 * highlighted button and the click sound agree. Each test first passes through the main menu and
 * the gameplay screen to reach the row. The highlight is read back from the sprites and label
 * colours, so it is compared with the stored setting independently.
 */
#include "flow/DebrisSettings.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "flow/FlowFixture.h"
#include "flow/PrefsKeys.h"
#include "platform/core/CallbackBoundary.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rubble::test {
namespace {

using game::DebrisSettings;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace prefs = game::prefs;

constexpr const char* kRow = "Canvas/Pause Menu/Debris";

class DebrisSettingsTest : public FlowTest {
protected:
  /// Starts the gameplay scene with the settings stored so far and opens the pause screen.
  void PlayAndPause() {
    Enter("Gameplay");
    Press("Canvas/Main Menu/Play");
    Press("Canvas/Gameplay UI/Pause");
    // Discards the click of the play button, so the tests hear just the row's own sounds.
    TakeSounds();
  }
  /// The buttons drawn highlighted (the test scene's selected sprite and label colour), by name.
  std::vector<std::string> Highlighted() const {
    std::vector<std::string> names;
    for (const char* button : {"Low", "Medium", "High"}) {
      const SceneObject& object = Find(std::string(kRow) + "/" + button);
      const bool sprite = object.GetComponent<Image>()->sprite.Name() == "rounded";
      const bool label = object.GetComponentInChildren<Text>()->colour == glm::vec4(0, 0, 0, 1);
      // A mismatch fails the test, while the list returned goes by the sprite alone.
      EXPECT_EQ(sprite, label) << button << ": the sprite and the label agree";
      if (sprite) names.push_back(button);
    }
    return names;
  }
};

TEST_F(DebrisSettingsTest, APlayerWhoNeverChoseSeesMediumHighlighted) {
  PlayAndPause();
  EXPECT_THAT(Highlighted(), ElementsAre("Medium"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DebrisSettingsTest, EachButtonClicksStoresItsLevelAndTakesTheHighlightWhichOutlivesTheScene) {
  // The numbers do not follow the button order: Medium is 0, which is also what reading a key that
  // was never stored gives.
  const struct {
    const char* button;
    int32_t stored;
  } kCases[] = {{"Low", 1}, {"Medium", 0}, {"High", 2}};
  PlayAndPause();
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.button);
    Press(std::string(kRow) + "/" + each.button);
    EXPECT_THAT(TakeSounds(), ElementsAre("click"));
    EXPECT_EQ(Stored(prefs::kDebris), each.stored);
    EXPECT_THAT(Highlighted(), ElementsAre(each.button));
  }
  PlayAndPause();
  EXPECT_THAT(Highlighted(), ElementsAre("High")) << "shown from the stored setting after a reload";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DebrisSettingsTest, ANumberThatIsNoLevelIsRefusedAndChangesNothing) {
  // Starts from Low, so a refused call that fell back to Medium would show.
  engine.Prefs().SetInt(prefs::kDebris, 1);
  PlayAndPause();
  DebrisSettings& row = *Find(kRow).GetComponent<DebrisSettings>();
  // Valid levels are 0 to 2, so these lie just outside either end.
  for (const int32_t level : {-1, 3}) {
    SCOPED_TRACE(level);
    // RunGuarded turns the failure into false and one logged error, which is why the test can go
    // on and count two at the end.
    EXPECT_FALSE(RunGuarded(row, "SetDebris", [&] { row.SetDebris(level); }));
    EXPECT_EQ(Stored(prefs::kDebris), 1);
    EXPECT_THAT(TakeSounds(), IsEmpty());
    EXPECT_THAT(Highlighted(), ElementsAre("Low"));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
}

}  // namespace
}  // namespace rubble::test
