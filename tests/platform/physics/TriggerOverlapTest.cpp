// A trigger meets what enters it where the two shapes really meet: a sphere at its radius, a box
// at its faces, a piece's hull at its corners, and a body tumbling deep inside it stays in.

#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "support/PieceFiles.h"

namespace rubble::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

enum class Shape { Box, Sphere, Hull };

class TriggerOverlapTest : public PhysicsTest {
protected:
  // `shape` on `object`: a box of side `size`, a sphere of diameter `size`, or the sample pack's
  // slab (the eight corners of a 2 x 1 x 0.5 block about its middle, long along x).
  void Give(SceneObject& object, Shape shape, float size, bool trigger) {
    switch (shape) {
      case Shape::Box: {
        BoxCollider& box = object.AddComponent<BoxCollider>();
        box.SetSize(glm::vec3(size));
        box.SetTrigger(trigger);
        break;
      }
      case Shape::Sphere: {
        SphereCollider& sphere = object.AddComponent<SphereCollider>();
        sphere.SetRadius(size / 2);
        sphere.SetTrigger(trigger);
        break;
      }
      case Shape::Hull: object.AddComponent<MeshCollider>().SetMesh("town/house#0/hull"); break;
    }
  }
};

TEST_F(TriggerOverlapTest, AShapeEntersWhereItsSurfaceMeetsTheTriggersAndLeavesWhereTheyPart) {
  const struct {
    const char* name;
    Shape trigger, body;
    float reach;  // the distance between their middles at which they begin to overlap
  } kCases[] = {
      {"a box in a box", Shape::Box, Shape::Box, 1.0f + 0.25f},
      {"a sphere in a sphere", Shape::Sphere, Shape::Sphere, 1.0f + 0.25f},
      {"a box in a sphere", Shape::Sphere, Shape::Box, 1.0f + 0.25f},
      {"a sphere in a box", Shape::Box, Shape::Sphere, 1.0f + 0.25f},
      {"a hull in a box", Shape::Box, Shape::Hull, 1.0f + 1.0f},
      {"a hull in a sphere", Shape::Sphere, Shape::Hull, 1.0f + 1.0f},
  };
  TempFolder folder;
  WriteBytes(folder, "meshes/town/house.rpk", SamplePack().Encode());
  EngineSettings settings = Settings();
  settings.contentRoot = folder.Path();
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    Engine own(settings);
    World& scene = own.GetWorld();
    SceneObject& volume = scene.CreateObject("Volume");
    Give(volume, each.trigger, 2, true);
    volume.AddComponent<ContactProbe>();
    SceneObject& mover = scene.CreateObject("Mover");
    Give(mover, each.body, 0.5f, false);
    mover.AddComponent<RigidBody>().SetKinematic(true);

    // Along x through the middle of the volume, 1 cm a step.
    std::vector<float> enters, exits;
    for (float x = 2.5f; x > -2.5f; x -= 0.01f) {
      mover.transform.SetPosition({x, 0, 0});
      own.RunFrame(0.02);
      for (const std::string& event : TakeEvents()) (event.find("Enter") != std::string::npos ? enters : exits).push_back(x);
    }
    ASSERT_EQ(enters.size(), 1u);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_NEAR(enters[0], each.reach, 0.03f);
    EXPECT_NEAR(exits[0], -each.reach, 0.03f);
  }
}

TEST_F(TriggerOverlapTest, ABodyTumblingDeepInsideStaysInUntilItLeaves) {
  Box("Volume", {0, 0, 0}, Motion::Static, true, {6, 6, 6}).AddComponent<ContactProbe>();
  SceneObject& piece = Box("Piece", {0, 0, 0}, Motion::Dynamic, false, {0.5f, 0.5f, 0.5f});
  RigidBody& body = *piece.GetComponent<RigidBody>();
  body.SetAngularVelocity({4, 7, 3});
  body.SetVelocity({0.5f, 0.3f, 0});
  Steps(2);
  EXPECT_THAT(TakeEvents(), ElementsAre("Volume.TriggerEnter(Piece)"));
  Steps(100);
  EXPECT_THAT(TakeEvents(), IsEmpty()) << "still inside, turning all the while";
  body.SetVelocity({10, 0, 0});
  Steps(30);
  EXPECT_THAT(TakeEvents(), ElementsAre("Volume.TriggerExit(Piece)"));
}

}  // namespace
}  // namespace rubble::test
