#include "destruction/DebrisPreload.h"

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "platform/scene/TemplateLibrary.h"

namespace rubble::game {
namespace {

using ::testing::ElementsAre;

// The test content's town (tests/data/content/templates/debris/town.json): a shed naming all
// three levels, a barn whose only level is missing, a kiosk without a medium level.
class DebrisPreloadTest : public test::DestructionTest {
protected:
  std::vector<std::string> Loaded() {
    std::vector<std::string> loaded;
    for (const char* name : {"debris/low", "debris/medium", "debris/high"})
      if (engine.Scenes().Templates().IsLoaded(name)) loaded.push_back(name);
    return loaded;
  }
};

TEST_F(DebrisPreloadTest, ATownInPlayLoadsTheStoredLevelOfEachStructureAndReportsOneThatCannotBe) {
  SceneObject& environment = world.CreateObject("Environment");
  environment.SetActive(false);
  world.Clone(engine.Scenes().Templates().Get("debris/town"), &environment);
  Steps(2);
  EXPECT_THAT(Loaded(), ElementsAre()) << "a town not in play loads nothing";

  environment.SetActive(true);
  Steps(1);
  // Medium, never chosen: the shed's medium and the kiosk's nearest, low.
  EXPECT_THAT(Loaded(), ElementsAre("debris/low", "debris/medium"));
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(ErrorSays("Barn/Pieces"));
  EXPECT_TRUE(ErrorSays("debris/missing"));
}

}  // namespace
}  // namespace rubble::game
