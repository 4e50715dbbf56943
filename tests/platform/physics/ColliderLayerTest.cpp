// Layers keep pairs apart that would come to nothing: two colliders never meet when either
// ignores the other's layer, and a body ignores only what all its solids ignore.

#include <gmock/gmock.h>

#include "PhysicsTest.h"

namespace rubble::test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

class ColliderLayerTest : public PhysicsTest {};

// The table varies little at a time: different layers alone do not separate a pair, an ignore list
// on either side is enough to, and lists that leave out the other's layer change nothing.
TEST_F(ColliderLayerTest, TwoCollidersMeetUnlessEitherIgnoresTheOthersLayer) {
  const struct {
    const char* name;
    int32_t volumeLayer;
    std::vector<int32_t> volumeIgnores;
    int32_t bodyLayer;
    std::vector<int32_t> bodyIgnores;
    bool meet;
  } kCases[] = {
      {"both on layer 0", 0, {}, 0, {}, true},
      {"on different layers", 2, {}, 5, {}, true},
      {"the volume ignores the body's layer", 0, {5}, 5, {}, false},
      {"the body ignores the volume's layer", 2, {}, 5, {2}, false},
      {"ignoring other layers", 2, {1, 3}, 5, {4, 6}, true},
  };
  // Earlier pairs stay in the scene, so each case gets its own place along z: 0, 10, 20, 30 and
  // 40. The volumes are 2 deep, so no pair reaches its neighbour.
  float z = 0;
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    SceneObject& volume = Box("Volume", {0, 0, z}, Motion::Static, true, {2, 2, 2});
    BoxCollider& volumeBox = *volume.GetComponent<BoxCollider>();
    volumeBox.SetLayer(each.volumeLayer);
    volumeBox.SetIgnoredLayers(each.volumeIgnores);
    volume.AddComponent<ContactProbe>();
    SceneObject& body = Box("Body", {0, 0, z}, Motion::Dynamic);
    BoxCollider& bodyBox = *body.GetComponent<BoxCollider>();
    bodyBox.SetLayer(each.bodyLayer);
    bodyBox.SetIgnoredLayers(each.bodyIgnores);
    z += 10;
    Steps(2);
    if (each.meet) EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Volume.TriggerEnter(Body)"));
    else EXPECT_THAT(TakeEvents(), IsEmpty());
    // Rays see every layer.
    EXPECT_TRUE(Cast({0, 10, z - 10}, {0, -1, 0}));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(ColliderLayerTest, ABodyIgnoresALayerOnlyWhenAllItsSolidsDo) {
  SceneObject& volume = Box("Volume", {0, 0, 0}, Motion::Static, true, {4, 4, 4});
  volume.GetComponent<BoxCollider>()->SetLayer(3);
  volume.AddComponent<ContactProbe>();
  SceneObject& body = Box("Body", {0, 0, 0}, Motion::Dynamic);
  body.GetComponent<BoxCollider>()->SetIgnoredLayers({3});
  // A child of the body, so it counts as one of its solids. It spans x 0.55 to 1.05, inside the
  // volume's -2 to 2, and has not been told to ignore layer 3.
  SceneObject& arm = Box("Arm", {0.8f, 0, 0}, Motion::Static, false, {0.5f, 0.5f, 0.5f}, &body);
  Steps(2);
  // Each of the body's colliders in the volume is heard.
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Volume.TriggerEnter(Body)", "Volume.TriggerEnter(Arm)"))
      << "the arm does not ignore it";

  // Nothing moves here: changing the list alone ends both contacts, and the volume hears an exit
  // for each.
  arm.GetComponent<BoxCollider>()->SetIgnoredLayers({3});
  Steps(2);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Volume.TriggerExit(Body)", "Volume.TriggerExit(Arm)"))
      << "now both do";
}

TEST_F(ColliderLayerTest, ALayerOutOfRangeIsReportedOnceAndTakenAsLayerZero) {
  SceneObject& volume = Box("Volume", {0, 0, 0}, Motion::Static, true, {2, 2, 2});
  volume.GetComponent<BoxCollider>()->SetLayer(40);
  volume.AddComponent<ContactProbe>();
  SceneObject& body = Box("Body", {0, 0, 0}, Motion::Dynamic);
  body.GetComponent<BoxCollider>()->SetIgnoredLayers({-1, 7});
  Steps(3);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Volume.TriggerEnter(Body)"));
  // Three steps ran, yet each bad value is logged once: one error for layer 40, one for ignored
  // layer -1. The 7 is in range and adds none.
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("BoxCollider of \"Volume\" has layer 40, not one of 0 to 31: taken as 0", LogLevel::Error));
  EXPECT_TRUE(log.Contains("BoxCollider of \"Body\" ignores layer -1", LogLevel::Error));

  // Layer 40 was taken as 0, so ignoring 0 has to end the contact.
  body.GetComponent<BoxCollider>()->SetIgnoredLayers({0});
  Steps(2);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("Volume.TriggerExit(Body)")) << "layer 0 is the volume's";
}

}  // namespace
}  // namespace rubble::test
