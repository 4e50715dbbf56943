/*
 * Measures how far the bomber moves in a fixed number of frames at three time scales, with a
 * heading that does not match its flight.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"
#include "weapons/PlaneTravel.h"

namespace rubble::game {
namespace {

using test::EngineTest;

class PlaneTravelTest : public EngineTest {};

TEST_F(PlaneTravelTest, Flies45UnitsASecondOfGameTimeTowardMinusZWhateverItFaces) {
  SceneObject& bomber = world.CreateObject("Bomber");
  bomber.transform.SetPositionAndRotation({7, 30, 100}, EulerDegrees({0, 90, 0}));
  bomber.AddComponent<PlaneTravel>();
  Frames(1);  // its first Update

  // Sixty frames should cover 45, 22.5 and 0 units; at scale 0 the plane stands still.
  for (float scale : {1.0f, 0.5f, 0.0f}) {
    SCOPED_TRACE(scale);
    engine.Clock().SetTimeScale(scale);
    const glm::vec3 before = bomber.transform.Position();
    Frames(60);
    const glm::vec3 after = bomber.transform.Position();
    EXPECT_FLOAT_EQ(after.x, before.x);
    EXPECT_FLOAT_EQ(after.y, before.y);
    EXPECT_NEAR(after.z - before.z, -45 * scale, 1e-3f);
  }
}

}  // namespace
}  // namespace rubble::game
