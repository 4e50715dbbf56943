/*
 * Checks positions, rotations and parent links of scene objects, and the lookup of objects by
 * path. Changing the parent keeps the world pose by default by recomputing the local values.
 * Results are compared with a tolerance, since they pass through rotation arithmetic.
 */
#include <gmock/gmock.h>

#include "support/EngineFixture.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

class TransformTest : public EngineTest {};

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseUnlessAskedOtherwise) {
  SceneObject& parent = world.CreateObject("Parent");
  parent.transform.SetPosition({10, 0, 0});
  parent.transform.SetRotation(EulerDegrees({0, 90, 0}));
  parent.transform.SetLocalScale({2, 2, 2});
  SceneObject& child = world.CreateObject("Child");
  child.transform.SetPosition({10, 0, 4});

  child.transform.SetParent(&parent.transform);
  ExpectNear(child.transform.Position(), {10, 0, 4});
  // The child's local scale has become 0.5 to cancel the parent's 2.
  ExpectNear(child.transform.LossyScale(), {1, 1, 1});
  ExpectNear(child.transform.LocalPosition(), {-2, 0, 0});  // 4 along world z is -2 along the turned, doubled x

  child.transform.Detach();
  ExpectNear(child.transform.Position(), {10, 0, 4});
  EXPECT_EQ(child.transform.Parent(), nullptr);

  // With false the local values stay and the world pose moves: local (10, 0, 4), doubled and
  // turned, puts the child at (18, 0, -20).
  child.transform.SetParent(&parent.transform, false);
  ExpectNear(child.transform.LocalPosition(), {10, 0, 4});
}

TEST_F(TransformTest, RefusesToMoveAnObjectBelowItsOwnDescendant) {
  SceneObject& top = world.CreateObject("Top");
  SceneObject& below = world.CreateObject("Below", &top);
  top.transform.SetParent(&below.transform);
  // The refusal is logged, not thrown, and the tree stays as it was. A loop would leave no root to
  // walk up to.
  EXPECT_EQ(top.transform.Parent(), nullptr);
  EXPECT_TRUE(log.Contains("below its own descendant", LogLevel::Error));
}

TEST_F(TransformTest, LookAtPointsForwardAndTranslateMovesAlongOwnOrWorldAxes) {
  SceneObject& plane = world.CreateObject("Plane");
  plane.transform.SetPosition({0, 10, 0});
  // Takes a point in the world, not a direction. The point lies 50 units along -z from the plane.
  plane.transform.LookAt({0, 10, -50});
  ExpectNear(plane.transform.Forward(), {0, 0, -1});
  ExpectNear(plane.transform.Up(), {0, 1, 0});

  // Forward is the local z axis, so 5 along it leads to world z -5.
  plane.transform.Translate({0, 0, 5});
  ExpectNear(plane.transform.Position(), {0, 10, -5});
  plane.transform.Translate({0, 0, 5}, Space::World);
  ExpectNear(plane.transform.Position(), {0, 10, 0});

  // The view direction is now parallel to the usual up axis, so their cross product is zero and
  // gives no sideways axis.
  plane.transform.LookAt({0, 100, 0});  // straight up: still a valid rotation
  ExpectNear(plane.transform.Forward(), {0, 1, 0});
}

TEST_F(TransformTest, EulerAnglesReadBackAsWritten) {
  for (const glm::vec3 angles : {glm::vec3(10, 20, 30), glm::vec3(-45, 170, 5), glm::vec3(0, -90, 0)}) {
    // Compares angles, not rotations. Several triples can describe one rotation, so the reader has
    // to settle on the triple that was written.
    ExpectNear(ToEulerDegrees(EulerDegrees(angles)), angles);
  }
}

TEST_F(TransformTest, PathsFindTheFirstMatchInHierarchyOrder) {
  SceneObject& canvas = world.CreateObject("Canvas");
  world.CreateObject("Panel", &canvas);  // no button below this one
  SceneObject& second = world.CreateObject("Panel", &canvas);
  SceneObject& button = world.CreateObject("Play", &second);
  // The search must go back after the first Panel, which has no Play, and try its namesake.
  EXPECT_EQ(world.FindPath("Canvas/Panel/Play"), &button);
  // The right side is the first Panel, reached as child 0 of the canvas.
  EXPECT_EQ(world.FindPath("Canvas/Panel"), &second.transform.Parent()->Child(0).Owner());
  EXPECT_EQ(world.FindPath("Canvas/Missing"), nullptr);
  EXPECT_EQ(button.Path(), "Canvas/Panel/Play");
}

}  // namespace
}  // namespace rubble::test
