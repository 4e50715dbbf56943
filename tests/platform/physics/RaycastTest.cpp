/*
 * Checks what a ray reports and which colliders it can meet. Boxes are placed and rays cast at
 * once, without running a step, so each test also relies on the query bringing the scene up to
 * date first. Expected distances run to the near face, half a box's size before its centre.
 */
#include <gmock/gmock.h>

#include "PhysicsTest.h"

namespace rubble::test {
namespace {

class RaycastTest : public PhysicsTest {};

// The parts have no body of their own and count as shapes of Plane's body. A hit therefore names
// the part's collider, but the transform and body of Plane. From y = 20 down to the top face at
// 5.5 is 14.5.
TEST_F(RaycastTest, AChildOfABodyIsHitWithItsOwnColliderAndTagAndTheBodysTransform) {
  SceneObject& plane = world.CreateObject("Plane");
  plane.transform.SetPosition({0, 5, 0});
  RigidBody& body = plane.AddComponent<RigidBody>();
  body.SetUseGravity(false);
  const char* tags[] = {"wing", "cockpit", "tail"};
  for (int i = 0; i < 3; ++i) {
    SceneObject& part = Box(tags[i], {static_cast<float>(i) * 3 - 3, 5, 0}, Motion::Static, false, {1, 1, 1}, &plane);
    part.SetTag(tags[i]);
  }
  for (int i = 0; i < 3; ++i) {
    const auto hit = Cast({static_cast<float>(i) * 3 - 3, 20, 0}, {0, -1, 0});
    ASSERT_TRUE(hit) << tags[i];
    EXPECT_EQ(hit->collider->Owner().Tag(), tags[i]);
    EXPECT_EQ(hit->transform, &plane.transform);
    EXPECT_EQ(hit->rigidBody, &body);
    EXPECT_NEAR(hit->distance, 14.5f, 1e-3f);
    EXPECT_NEAR(hit->point.y, 5.5f, 1e-3f);
    EXPECT_NEAR(hit->normal.y, 1, 1e-4f);
  }
}

TEST_F(RaycastTest, FindsTheClosestColliderTriggersIncludedOverAnyLength) {
  SceneObject& wall = Box("Wall", {0, 0, 3000}, Motion::Static, false, {10, 10, 1});
  SceneObject& mist = Box("Mist", {0, 0, 10}, Motion::Static, true, {4, 4, 1});
  // Lies behind the origin, so a ray that also looked backwards would find it.
  Box("Behind", {0, 0, -10});

  auto hit = Cast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &mist.transform) << "a trigger is hit too";
  EXPECT_NEAR(hit->distance, 9.5f, 1e-4f);
  mist.SetActive(false);
  // The direction is not of unit length, yet the distance comes back in world units: 2999.5, not
  // half of that.
  hit = Cast({0, 0, 0}, {0, 0, 2});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &wall.transform);
  EXPECT_NEAR(hit->distance, 2999.5f, 1e-2f) << "an unlimited ray keeps its precision far away";
  EXPECT_NEAR(hit->normal.z, -1, 1e-4f);

  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 1}, 2000)) << "beyond the given length";
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 1, 0}));
  // A ray without a direction hits nothing.
  EXPECT_FALSE(Cast({0, 0, 0}, {0, 0, 0}));
}

TEST_F(RaycastTest, PassesThroughTheIgnoredLayerUnlessAskedToSeeIt) {
  SceneObject& wall = Box("Wall", {0, 0, 20});
  SceneObject& field = Box("Field", {0, 0, 10}, Motion::Kinematic, true, {6, 6, 1});
  SceneObject& crate = Box("Crate", {0, 0, 5}, Motion::Dynamic);
  field.GetComponent<Collider>()->SetLayer(kIgnoreRaycastLayer);
  crate.GetComponent<Collider>()->SetLayer(kIgnoreRaycastLayer);

  auto hit = Cast({0, 0, 0}, {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &wall.transform) << "a trigger and a body on the ignored layer are passed through";

  RaycastHit seen;
  // The mask holds one bit per layer. With only the ignored layer's bit set, Crate at 4.5 is the
  // nearest hit and Wall does not count.
  ASSERT_TRUE(physics.Raycast({{0, 0, 0}, {0, 0, 1}}, seen, 100, 1u << kIgnoreRaycastLayer));
  EXPECT_EQ(seen.transform, &crate.transform) << "asked for, the ignored layer is seen";
  crate.SetActive(false);
  // With all bits set the ignored layer is seen along with the others, and Field is nearer than
  // Wall.
  ASSERT_TRUE(physics.Raycast({{0, 0, 0}, {0, 0, 1}}, seen, 100, ~0u));
  EXPECT_EQ(seen.transform, &field.transform);
  EXPECT_FALSE(physics.Raycast({{0, 0, 0}, {0, 0, 1}}, seen, 100, 1u << 5)) << "nothing on that layer";
}

TEST_F(RaycastTest, SeesWritesScaleAndShapeChangesBeforeTheNextStep) {
  SceneObject& crate = Box("Crate", {0, 0, 0});
  crate.transform.SetLocalScale({2, 3, 2});
  auto hit = Cast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 1.5f, 1e-4f) << "the object's scale scales the shape";

  crate.transform.SetPosition({8, 0, 0});
  EXPECT_FALSE(Cast({0, 10, 0}, {0, -1, 0}));
  // The offset of 1 is scaled by 3 like the box, so the top is at 3 + 1.5 = 4.5.
  crate.GetComponent<BoxCollider>()->SetCenter({0, 1, 0});
  hit = Cast({8, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 4.5f, 1e-4f) << "the centre is scaled with the object";

  SceneObject& parent = world.CreateObject("Parent");
  parent.transform.SetLocalScale({1, 2, 1});
  // A unit box under a parent scaled by 2 in y reaches up to 1 instead of 0.5.
  SceneObject& child = Box("Child", {-8, 0, 0}, Motion::Static, false, {1, 1, 1}, &parent);
  hit = Cast({-8, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->transform, &child.transform);
  EXPECT_NEAR(hit->point.y, 1, 1e-4f) << "a parent's scale too";
}

}  // namespace
}  // namespace rubble::test
