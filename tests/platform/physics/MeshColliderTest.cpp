#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "platform/physics/MeshCollider.h"
#include "support/MeshFiles.h"
#include "support/PieceFiles.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

class MeshColliderTest : public PhysicsTest {};

TEST_F(MeshColliderTest, AStaticMeshIsItsTrianglesAndAMovingOneItsHull) {
  TempFolder folder;
  folder.Write("meshes/wedge.json", kWedge);
  EngineSettings settings = Settings();
  settings.contentRoot = folder.Path();
  Engine own(settings);
  World& scene = own.GetWorld();

  // A wedge for ground: a ray meets its slope where the triangles are, inside their hull's box.
  SceneObject& ramp = scene.CreateObject("Ramp");
  ramp.transform.SetLocalScale({2, 2, 2});
  ramp.AddComponent<MeshCollider>().SetMesh("wedge");
  RaycastHit hit;
  ASSERT_TRUE(own.Physics().Raycast({{0, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.point.y, 1, 1e-4f) << "halfway up the scaled slope";
  EXPECT_NEAR(glm::dot(hit.normal, glm::normalize(glm::vec3(-1, 2, 0))), 1, 1e-4f);

  // A hull on a body falls onto the flat top of a box and rests on its base.
  SceneObject& table = scene.CreateObject("Table");
  table.transform.SetPosition({20, -0.5f, 0});
  table.AddComponent<BoxCollider>().SetSize({10, 1, 10});
  SceneObject& piece = scene.CreateObject("Piece");
  piece.transform.SetPosition({20, 0.3f, 0});
  piece.AddComponent<MeshCollider>().SetMesh("wedge");
  piece.AddComponent<RigidBody>();
  for (int i = 0; i < 150; ++i) own.RunFrame(0.02);
  EXPECT_NEAR(piece.transform.Position().y, 0, 0.02f);
  EXPECT_NEAR(piece.transform.Position().x, 20, 0.05f);
  EXPECT_TRUE(piece.GetComponent<RigidBody>()->IsSleeping());
}

TEST_F(MeshColliderTest, AnUnknownMeshIsLoggedOnceAndCollidesWithNothing) {
  SceneObject& ghost = world.CreateObject("Ghost");
  MeshCollider& collider = ghost.AddComponent<MeshCollider>();
  collider.SetMesh("no such mesh");
  ghost.AddComponent<RigidBody>().SetUseGravity(false);
  Steps(2);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log.Contains("MeshCollider of \"Ghost\" has no mesh \"no such mesh\"", LogLevel::Error));
  EXPECT_FALSE(Cast({0, 10, 0}, {0, -1, 0}));
  collider.SetMesh("sphere");
  const auto hit = Cast({0, 10, 0}, {0, -1, 0});
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->point.y, 0.5f, 0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(MeshColliderTest, APiecesHullOfPointsIsItsConvexHullOnBodiesAndStaticObjects) {
  TempFolder folder;
  WriteBytes(folder, "meshes/town/house.rpk", SamplePack().Encode());
  EngineSettings settings = Settings();
  settings.contentRoot = folder.Path();
  Engine own(settings);
  own.Log().AddSink(log);
  World& scene = own.GetWorld();

  // The shard's four corners: a body turns about the hull's centre of mass, not its box's.
  SceneObject& shard = scene.CreateObject("Shard");
  shard.transform.SetPosition({-20, 5, 0});
  shard.AddComponent<MeshCollider>().SetMesh("town/house#1/hull");
  RigidBody& floating = shard.AddComponent<RigidBody>();
  floating.SetUseGravity(false);
  own.RunFrame(0.02);
  ExpectNear(floating.WorldCenterOfMass(), glm::vec3(-20, 5, 0) + glm::vec3(0.25f), 1e-3f);

  // The slab's eight corners fall onto a table and rest on its base.
  SceneObject& table = scene.CreateObject("Table");
  table.transform.SetPosition({0, -0.5f, 0});
  table.AddComponent<BoxCollider>().SetSize({10, 1, 10});
  SceneObject& slab = scene.CreateObject("Slab");
  slab.transform.SetPosition({0, 2, 0});
  slab.AddComponent<MeshCollider>().SetMesh("town/house#0/hull");
  slab.AddComponent<RigidBody>();
  // Without a body the same points stand as a solid block, not as no triangles at all.
  SceneObject& wall = scene.CreateObject("Wall");
  wall.transform.SetPosition({20, 0, 0});
  wall.AddComponent<MeshCollider>().SetMesh("town/house#0/hull");
  for (int i = 0; i < 150; ++i) own.RunFrame(0.02);
  EXPECT_NEAR(slab.transform.Position().y, 0.5f, 0.02f);
  EXPECT_TRUE(slab.GetComponent<RigidBody>()->IsSleeping());
  RaycastHit hit;
  ASSERT_TRUE(own.Physics().Raycast({{20, 10, 0}, {0, -1, 0}}, hit));
  EXPECT_NEAR(hit.point.y, 0.5f, 0.02f);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::test
