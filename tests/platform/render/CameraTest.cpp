/*
 * Checks a camera inside a running engine's world: the rays it sends out from pixels, the way back
 * from a world point to a pixel, and the choice of the main camera among several. The tests make
 * their cameras through MakeCamera and question them directly, without drawing anything. Pixel
 * results hang on the screen's size: the round trip sets its own sizes, while the other pixel
 * tests count on 1280 by 720. An unrotated camera looks along +z with +x to its right and +y up,
 * whereas screen y runs down from the top.
 */
#include "platform/render/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

class CameraTest : public EngineTest {
protected:
  // The camera belongs to a new object in the world, so the reference holds only until that object
  // is destroyed. Angles are in degrees.
  Camera& MakeCamera(const std::string& name, glm::vec3 position = {0, 0, 0}, glm::vec3 euler = {0, 0, 0}) {
    SceneObject& object = world.CreateObject(name);
    object.transform.SetPosition(position);
    object.transform.SetRotation(EulerDegrees(euler));
    return object.AddComponent<Camera>();
  }
};

TEST_F(CameraTest, RaysLeaveTheNearPlaneWithinTheFieldOfViewAndTheScreensAspect) {
  // Half of a 60 degree field of view, which is vertical: at depth 1 the view reaches about 0.577
  // up and down, and 16/9 of that, about 1.026, to each side.
  const float tan30 = std::tan(glm::radians(30.0f));
  const struct {
    float fieldOfView;
    glm::vec3 euler;
    glm::vec2 pixel;
    glm::vec3 direction;  // before normalising
  } cases[] = {
      {60, {0, 0, 0}, {640, 360}, {0, 0, 1}},
      {60, {0, 0, 0}, {640, 0}, {0, tan30, 1}},  // the top edge is up: screen y runs down
      {60, {0, 0, 0}, {1280, 360}, {tan30 * 16 / 9, 0, 1}},
      {60, {0, 0, 0}, {0, 720}, {-tan30 * 16 / 9, -tan30, 1}},
      {90, {0, 0, 0}, {640, 720}, {0, -1, 1}},
      {60, {0, 90, 0}, {640, 360}, {1, 0, 0}},      // turned to look along +x...
      {60, {0, 90, 0}, {1280, 360}, {1, 0, -tan30 * 16 / 9}},  // ...its right is -z
      {60, {-90, 0, 0}, {640, 0}, {0, 1, -tan30}},  // looking straight up, the top of the screen is -z
  };
  for (const auto& each : cases) {
    Camera& camera = MakeCamera("Camera", {1, 2, 3}, each.euler);
    camera.fieldOfView = each.fieldOfView;
    const std::string where = "fov " + std::to_string(each.fieldOfView) + " euler y " +
                              std::to_string(each.euler.y) + " pixel " + std::to_string(each.pixel.x) + "," +
                              std::to_string(each.pixel.y);
    const Ray ray = camera.ScreenPointToRay(each.pixel);
    ExpectNear(ray.direction, glm::normalize(each.direction), 1e-5f, where);
    // Measured along the forward axis, not along the ray: a corner ray starts farther than
    // nearClip from the camera, yet still on the near plane.
    EXPECT_NEAR(glm::dot(ray.origin - glm::vec3(1, 2, 3), camera.OwnerTransform().Forward()), camera.nearClip, 1e-5f)
        << where;
    world.DestroyNow(camera.Owner());
  }
}

TEST_F(CameraTest, WorldToScreenPointUndoesScreenPointToRayOnAnyScreen) {
  // One wide and one tall, so an aspect that is turned over or stuck at 16:9 shows up.
  const glm::ivec2 screens[] = {{1280, 720}, {720, 1280}};
  const struct {
    glm::vec3 position, euler;
  } poses[] = {{{0, 0, 0}, {0, 0, 0}}, {{3, 4, -5}, {20, -35, 10}}};
  for (const glm::ivec2 screen : screens) {
    engine.GetScreen().SetSize(screen.x, screen.y);
    const glm::vec2 size = screen;
    for (const auto& pose : poses) {
      Camera& camera = MakeCamera("Camera", pose.position, pose.euler);
      for (const glm::vec2 pixel : {glm::vec2(0, 0), size * 0.5f, size, glm::vec2(100, size.y - 70)})
        for (const float distance : {1.0f, 80.0f}) {
          // Points at 1 and at 80 along one ray must both land on the pixel it left from.
          const glm::vec3 point = camera.ScreenPointToRay(pixel).At(distance);
          const glm::vec3 back = camera.WorldToScreenPoint(point);
          const std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y) + " pixel " +
                                    std::to_string(pixel.x) + "," + std::to_string(pixel.y);
          EXPECT_NEAR(back.x, pixel.x, 0.01f) << where;
          EXPECT_NEAR(back.y, pixel.y, 0.01f) << where;
          EXPECT_GT(back.z, 0) << where;
        }
      world.DestroyNow(camera.Owner());
    }
  }
}

TEST_F(CameraTest, WorldToScreenPointGivesTheDepthInFrontAndNegativeBehind) {
  Camera& camera = MakeCamera("Camera", {0, 0, 0}, {0, 0, 0});
  const float tan30 = std::tan(glm::radians(30.0f));
  ExpectNear(camera.WorldToScreenPoint({0, 0, 10}), {640, 360, 10}, 1e-3f, "ahead");
  // This point is about 11.55 away (10 / cos 30), yet its z is 10: depth runs along the forward
  // axis, not straight to the point.
  ExpectNear(camera.WorldToScreenPoint({0, 10 * tan30, 10}), {640, 0, 10}, 1e-3f, "at the top edge");
  EXPECT_FLOAT_EQ(camera.WorldToScreenPoint({2, 1, -5}).z, -5) << "behind";
}

TEST_F(CameraTest, TheMainCameraIsTheFirstLiveOneTaggedMainCameraElseTheFirstLiveOne) {
  Camera& plain = MakeCamera("Plain");
  // Off and Hidden carry the tag but never count as live, one through its disabled component, the
  // other through its inactive object.
  Camera& off = MakeCamera("Off");
  off.Owner().SetTag("MainCamera");
  off.SetEnabled(false);
  Camera& hidden = MakeCamera("Hidden");
  hidden.Owner().SetTag("MainCamera");
  hidden.Owner().SetActive(false);
  Camera& later = MakeCamera("Later");
  later.Owner().SetTag("MainCamera");
  Camera& earlier = MakeCamera("Earlier");
  earlier.Owner().SetTag("MainCamera");
  earlier.Owner().transform.SetSiblingIndex(0);  // first in hierarchy order, though made last

  EXPECT_EQ(Camera::Main(world), &earlier);
  Engine other(Settings());
  EXPECT_EQ(Camera::Main(other.GetWorld()), nullptr) << "another engine's cameras are not its own";
  // From here the live cameras drop out one by one. The last answer is null although four objects
  // with cameras remain, none of them live.
  earlier.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), &later);
  later.Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(world), &plain) << "no live tagged camera left";
  world.DestroyNow(plain.Owner());
  EXPECT_EQ(Camera::Main(world), nullptr);
}

TEST_F(CameraTest, AmongTheCandidatesTheHighestDepthIsMainAndHandsBackWhenItGoes) {
  Camera& main = MakeCamera("Main");
  main.Owner().SetTag("MainCamera");
  Camera& follow = MakeCamera("Follow");
  follow.Owner().SetTag("MainCamera");
  follow.depth = 1;
  // The highest depth of the three, yet it loses as long as a live tagged camera exists: the tag
  // picks the candidates, and depth only ranks them.
  Camera& deepUntagged = MakeCamera("Untagged");
  deepUntagged.depth = 5;

  EXPECT_EQ(Camera::Main(world), &follow) << "later in the hierarchy, but deeper";
  follow.Owner().SetActive(false);
  EXPECT_EQ(Camera::Main(world), &main) << "handed back";
  follow.Owner().SetActive(true);
  EXPECT_EQ(Camera::Main(world), &follow) << "taken over again";
  main.depth = 1;
  EXPECT_EQ(Camera::Main(world), &main) << "a tie goes to the first in hierarchy order";
  main.Owner().SetTag("Untagged");
  follow.Owner().SetTag("Untagged");
  EXPECT_EQ(Camera::Main(world), &deepUntagged) << "none tagged: the deepest of all";
}

}  // namespace
}  // namespace rubble::test
