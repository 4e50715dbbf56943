// The attack panels of the real gameplay scene pressed through the screen: the real binary plays
// tests/scenario/panels.txt headless, clicking every control where it is drawn, and the answers
// show that each button is bound to its operation and the panels open and close as they should.

#include <filesystem>
#include <string>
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
const std::string kPanels = "Canvas/Gameplay UI/Gameplay Buttons/Attack Panels/";

// What of the attack panels a dump shows: the category buttons, the three category panels and
// their markers, the upper panel and the toggle's sprite.
struct PanelState {
  bool categoryButtons;
  bool panels[3];
  bool upperPanel;
  const char* toggleSprite;
};

void ExpectPanels(const json& dump, const PanelState& expected) {
  EXPECT_EQ(Shown(dump, kPanels + "Category Buttons"), expected.categoryButtons);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE("category " + std::to_string(i + 1));
    EXPECT_EQ(Shown(dump, kPanels + "Category " + std::to_string(i + 1) + " Panel"), expected.panels[i]);
    EXPECT_EQ(Shown(dump, kPanels + "Category " + std::to_string(i + 1) + " Marker"), expected.panels[i]);
  }
  EXPECT_EQ(Shown(dump, kPanels + "Upper Panel"), expected.upperPanel);
  EXPECT_EQ(FieldOf(dump, kPanels + "Upper Toggle/Icon", "Image", "sprite"), expected.toggleSprite);
}

TEST(PanelsScenarioTest, EveryControlOfTheAttackPanelsPressedOnScreenDoesWhatItIsBoundTo) {
  TempFolder folder;
  const GameRun run = PlayScript(RUBBLE_CONTENT_DIR, kScenarioDir / "panels.txt", folder.Path() / "prefs.sqlite",
                                 folder.Path());
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(ErrorsOf(run.lines), std::vector<std::string>{}) << "every control is on screen, uncovered, and lands";

  std::vector<json> dumps;
  std::vector<std::string> selected;
  for (const json& line : run.lines) {
    if (!line.is_object()) continue;
    if (line.contains("dump")) dumps.push_back(line["dump"]);
    if (line.contains("log") && line["log"].get<std::string>().starts_with("Attack ")) selected.push_back(line["log"]);
  }
  ASSERT_EQ(dumps.size(), 13u);

  // Each plain attack button, pressed in the script's order, selects its own attack.
  const std::vector<std::string> expected = {
      "Attack 1 selected",  "Attack 3 selected",  "Attack 4 selected",  "Attack 2 selected",  "Attack 6 selected",
      "Attack 7 selected",  "Attack 10 selected", "Attack 9 selected",  "Attack 11 selected", "Attack 12 selected",
      "Attack 14 selected", "Attack 15 selected", "Attack 16 selected", "Attack 18 selected"};
  EXPECT_EQ(selected, expected);

  const char* blue = "icons/pentagonBlue";
  const char* red = "icons/pentagonRed";
  ExpectPanels(dumps[0], {true, {false, false, false}, false, blue});
  ExpectPanels(dumps[1], {false, {true, false, false}, false, blue});

  // The placed bomb locks its button until the detonation button sets it off.
  EXPECT_FALSE(FieldOf(dumps[2], kPanels + "Category 1 Panel/Attack 2", "Button", "interactable"));
  EXPECT_TRUE(FieldOf(dumps[3], kPanels + "Category 1 Panel/Attack 2", "Button", "interactable"));
  EXPECT_EQ(CountAt(dumps[4], "Attack1 Explosion"), 1);

  ExpectPanels(dumps[5], {true, {true, false, false}, false, blue});

  // Attack 9's mode hides the gameplay buttons, panels and all, and shows its own exit.
  EXPECT_FALSE(Shown(dumps[6], "Canvas/Gameplay UI/Gameplay Buttons"));
  EXPECT_TRUE(Shown(dumps[6], "Canvas/Attack 9 Exit"));
  EXPECT_TRUE(FieldOf(dumps[7], "Game Manager", "GameManager", "isUfoEnabled"));

  ExpectPanels(dumps[8], {false, {false, false, true}, false, blue});
  EXPECT_TRUE(FieldOf(dumps[9], "Game Manager", "GameManager", "isNotDestroyAble")) << "set by attacks 16 and 18";

  ExpectPanels(dumps[10], {false, {false, false, true}, true, red});
  EXPECT_FALSE(Shown(dumps[11], "Canvas/Gameplay UI"));
  EXPECT_TRUE(Shown(dumps[11], "Canvas/Eye"));
  EXPECT_TRUE(Shown(dumps[12], "Canvas/Gameplay UI"));
  EXPECT_FALSE(Shown(dumps[12], "Canvas/Eye"));
  ExpectPanels(dumps[12], {false, {false, false, true}, false, blue});
}

}  // namespace
}  // namespace rubble::test
