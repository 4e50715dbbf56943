#include <gmock/gmock.h>

#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SceneEnvironment.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

class FrameGathererTest : public EngineTest {
protected:
  FrameGathererTest() {
    SceneObject& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.transform.SetPosition({0, 5, -20});
    camera.AddComponent<Camera>();
  }
  MeshRenderer& Piece(const std::string& mesh, const std::string& material, glm::vec3 at) {
    SceneObject& object = world.CreateObject("Piece");
    object.transform.SetPosition(at);
    object.SetActive(false);
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = mesh;
    renderer.material = MaterialRef(material);
    object.SetActive(true);
    return renderer;
  }
  Light& MakeLight(LightType type, glm::vec3 at) {
    SceneObject& object = world.CreateObject("Light");
    object.transform.SetPosition(at);
    auto& light = object.AddComponent<Light>();
    light.type = type;
    return light;
  }
  FrameView Gather() {
    FrameView frame;
    gatherer.Gather(engine.GetWorld(), frame);
    return frame;
  }
  FrameGatherer gatherer;
};

TEST_F(FrameGathererTest, RenderersOfOneMaterialAndMeshShareOneBatch) {
  for (int i = 0; i < 100; ++i) Piece("box", "stone", {i % 10, 0, i / 10});
  for (int i = 0; i < 50; ++i) Piece("sphere", "stone", {i % 10, 2, i / 10});
  for (int i = 0; i < 10; ++i) Piece("box", "glass", {i, 4, 0});
  Piece("box", "stone", {0, 5, -40});  // behind the camera
  MeshRenderer& hidden = Piece("box", "stone", {0, 0, 0});
  hidden.SetEnabled(false);
  Piece("cone", "stone", {1, 1, 1}).Owner().SetActive(false);

  const FrameView frame = Gather();
  ASSERT_EQ(frame.opaque.size(), 2u);
  EXPECT_EQ(frame.opaque[0].count + frame.opaque[1].count, 150u);
  ASSERT_EQ(frame.transparent.size(), 1u);
  EXPECT_EQ(frame.transparent[0].count, 10u);
  EXPECT_EQ(frame.instances.size(), 160u);
  EXPECT_EQ(frame.culled, 1u);
  // Each batch's instances are its own: the boxes' matrices place boxes.
  for (const DrawBatch& batch : frame.opaque)
    for (uint32_t i = batch.firstInstance; i < batch.firstInstance + batch.count; ++i)
      EXPECT_FLOAT_EQ(frame.instances[i][3].y, batch.mesh == engine.Meshes().Find("box") ? 0.0f : 2.0f);
}

TEST_F(FrameGathererTest, CastersOutOfSightStillCastTheSunsShadowsIntoView) {
  Piece("box", "stone", {0, 5, -40});    // behind the camera, within the shadows' square
  Piece("box", "glass", {2, 5, -40});    // behind it too, but see-through
  Piece("box", "stone", {0, 5, -200});   // far behind, beyond the square
  Piece("box", "stone", {0, 0, 10}).castShadows = false;
  Light& sun = MakeLight(LightType::Directional, {});
  sun.OwnerTransform().SetRotation(EulerDegrees({90, 0, 0}));  // shining straight down

  FrameView frame = Gather();
  EXPECT_EQ(frame.culled, 3u);
  EXPECT_TRUE(frame.shadowsOnly.empty()) << "a sun without shadows needs no casters";

  sun.shadows = true;
  frame = Gather();
  EXPECT_EQ(frame.culled, 3u) << "out of sight is still out of sight";
  ASSERT_EQ(frame.shadowsOnly.size(), 1u);
  EXPECT_EQ(frame.shadowsOnly[0].count, 1u);
  EXPECT_FLOAT_EQ(frame.instances[frame.shadowsOnly[0].firstInstance][3].z, -40);
  ASSERT_EQ(frame.opaque.size(), 1u) << "only the piece in view is drawn";
  EXPECT_FALSE(frame.opaque[0].castShadows);
}

TEST_F(FrameGathererTest, TheSunIsTheFirstDirectionalLightAndTheNearestPointLightsWin) {
  Light& sun = MakeLight(LightType::Directional, {});
  sun.OwnerTransform().SetRotation(EulerDegrees({90, 0, 0}));  // shining straight down
  sun.intensity = 2;
  MakeLight(LightType::Directional, {}).intensity = 5;
  for (int i = 0; i < 12; ++i) MakeLight(LightType::Point, {0, 5, -20 + 10.0f * i}).range = 4;

  const FrameView frame = Gather();
  ASSERT_TRUE(frame.hasSun);
  EXPECT_NEAR(frame.towardSun.y, 1, 1e-5);
  EXPECT_FLOAT_EQ(frame.sunColour.x, 2);
  ASSERT_EQ(frame.pointLights.size(), static_cast<std::size_t>(FrameView::kMaxPointLights));
  for (const PointLightView& light : frame.pointLights) EXPECT_LT(light.position.z, -20 + 10.0f * 8);
}

TEST_F(FrameGathererTest, IntensityAndRangeSetByCodeLightTheNextFrame) {
  Light& sun = MakeLight(LightType::Directional, {});
  Light& flare = MakeLight(LightType::Point, {0, 5, 0});
  flare.colour = {1, 0.5f, 0, 1};
  Frames(1);
  FrameView frame = Gather();
  ASSERT_EQ(frame.pointLights.size(), 1u);
  EXPECT_EQ(frame.pointLights[0].colour, glm::vec3(1, 0.5f, 0));
  EXPECT_FLOAT_EQ(frame.pointLights[0].range, 10);

  // A blast's flare swells between frames while the sun dims.
  flare.intensity = 4;
  flare.range = 25;
  sun.intensity = 0.5f;
  Frames(1);
  frame = Gather();
  ASSERT_EQ(frame.pointLights.size(), 1u);
  EXPECT_EQ(frame.pointLights[0].colour, glm::vec3(4, 2, 0));
  EXPECT_FLOAT_EQ(frame.pointLights[0].range, 25);
  EXPECT_EQ(frame.sunColour, glm::vec3(0.5f));

  flare.intensity = 0;
  Frames(1);
  EXPECT_TRUE(Gather().pointLights.empty()) << "at intensity 0 it lights nothing";
  flare.intensity = 1;
  flare.range = 0;
  Frames(1);
  EXPECT_TRUE(Gather().pointLights.empty()) << "nor with no reach";
}

TEST_F(FrameGathererTest, TheSceneSkyComesFromItsEnvironmentAndCanBeSwapped) {
  SceneObject& environment = world.CreateObject("Environment");
  environment.SetActive(false);
  environment.AddComponent<SceneEnvironment>().sky = MaterialRef("nightSky");
  environment.SetActive(true);
  EXPECT_TRUE(Gather().sky->sky.moon);

  engine.Rendering().SetSky(MaterialRef("clearSky"));
  EXPECT_FALSE(Gather().sky->sky.moon);
  engine.Rendering().SetSky(MaterialRef("stone"));
  EXPECT_EQ(Gather().sky, nullptr) << "a material that is not a sky shows the plain backdrop";
}

TEST_F(FrameGathererTest, AMissingMeshOrABrokenMaterialIsLoggedOnceAndNeverFatal) {
  Piece("noSuchMesh", "stone", {0, 0, 0});
  Piece("box", "broken", {0, 0, 0});
  Piece("box", "broken", {1, 0, 0});
  for (int frame = 0; frame < 3; ++frame) Gather();
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("noSuchMesh", LogLevel::Error));
  EXPECT_TRUE(log.Contains("unknown key \"shine\"", LogLevel::Error));
  const FrameView frame = Gather();
  ASSERT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.opaque[0].material->name, "missing");
}

}  // namespace
}  // namespace rubble::test
