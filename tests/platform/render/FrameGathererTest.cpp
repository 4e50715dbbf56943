/*
 * Checks how a world's renderers, lights and sky become a FrameView: batches of draws, the
 * instance matrices they index, and a merged set of vertices for small meshes. FrameGathererTest
 * works in the fixture's engine and fills a new FrameView per gather. MergedFrameTest runs its own
 * engine on content written to a temporary folder and keeps one FrameView, because the merged
 * vertices carry versions from one gather to the next. Both place a tagged camera at (0, 5, -20)
 * looking along +z, and what counts as culled follows from that.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "platform/render/Camera.h"
#include "platform/render/FrameView.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/SceneEnvironment.h"
#include "support/EngineFixture.h"
#include "support/PieceFiles.h"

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
    // Inactive while the component is added and filled in, so the renderer first goes live with
    // its mesh and material already named.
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
  // The frame is new on each call but the gatherer is not, so whatever must last between gathers
  // in these tests cannot depend on the frame.
  FrameView Gather() {
    FrameView frame;
    gatherer.Gather(engine.GetWorld(), frame);
    return frame;
  }
  FrameGatherer gatherer;
};

TEST_F(FrameGathererTest, RenderersOfOneMaterialAndMeshShareOneBatch) {
  // Boxes stand at y 0 and spheres at y 2, so the height in an instance's matrix tells which mesh
  // it was placed for.
  for (int i = 0; i < 100; ++i) Piece("box", "stone", {i % 10, 0, i / 10});
  for (int i = 0; i < 50; ++i) Piece("sphere", "stone", {i % 10, 2, i / 10});
  for (int i = 0; i < 10; ++i) Piece("box", "glass", {i, 4, 0});
  Piece("box", "stone", {0, 5, -40});  // behind the camera
  // At y 0 among the boxes, so only the counts would give it away: 151 opaque instances instead of
  // 150.
  MeshRenderer& hidden = Piece("box", "stone", {0, 0, 0});
  hidden.SetEnabled(false);
  Piece("cone", "stone", {1, 1, 1}).Owner().SetActive(false);

  const FrameView frame = Gather();
  ASSERT_EQ(frame.opaque.size(), 2u);
  EXPECT_EQ(frame.opaque[0].count + frame.opaque[1].count, 150u);
  ASSERT_EQ(frame.transparent.size(), 1u);
  EXPECT_EQ(frame.transparent[0].count, 10u);
  // The 150 opaque and 10 transparent instances share one array, and each batch marks out its own
  // stretch of it.
  EXPECT_EQ(frame.instances.size(), 160u);
  // Only the box behind the camera counts as culled. The disabled renderer and the inactive object
  // are passed over before that and appear in no count.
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
  // The one piece in view, and the one that is told not to cast, so it must turn up in opaque and
  // never among the casters.
  Piece("box", "stone", {0, 0, 10}).castShadows = false;
  Light& sun = MakeLight(LightType::Directional, {});
  sun.OwnerTransform().SetRotation(EulerDegrees({90, 0, 0}));  // shining straight down

  FrameView frame = Gather();
  EXPECT_EQ(frame.culled, 3u);
  EXPECT_TRUE(frame.shadowsOnly.empty()) << "a sun without shadows needs no casters";

  sun.shadows = true;
  frame = Gather();
  EXPECT_EQ(frame.culled, 3u) << "out of sight is still out of sight";
  // Of the three culled pieces only the stone at z -40 is left: the glass one does not cast, and
  // the one at z -200 lies too far off to matter.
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
  // Brighter than the first, to show that order and not intensity picks the sun: were this one
  // chosen, sunColour.x would be 5.
  MakeLight(LightType::Directional, {}).intensity = 5;
  // The lights stand 10 apart in a line from the camera's own position, z -20, out to z 90, so
  // light i is 10 * i away.
  for (int i = 0; i < 12; ++i) MakeLight(LightType::Point, {0, 5, -20 + 10.0f * i}).range = 4;

  const FrameView frame = Gather();
  ASSERT_TRUE(frame.hasSun);
  EXPECT_NEAR(frame.towardSun.y, 1, 1e-5);
  EXPECT_FLOAT_EQ(frame.sunColour.x, 2);
  ASSERT_EQ(frame.pointLights.size(), static_cast<std::size_t>(FrameView::kMaxPointLights));
  // The bound is z 60, which light 8 sits on exactly, so only the eight nearest, 0 to 7, can pass.
  for (const PointLightView& light : frame.pointLights) EXPECT_LT(light.position.z, -20 + 10.0f * 8);
}

TEST_F(FrameGathererTest, IntensityAndRangeSetByCodeLightTheNextFrame) {
  Light& sun = MakeLight(LightType::Directional, {});
  Light& flare = MakeLight(LightType::Point, {0, 5, 0});
  flare.colour = {1, 0.5f, 0, 1};
  Frames(1);
  FrameView frame = Gather();
  ASSERT_EQ(frame.pointLights.size(), 1u);
  // The flare still has its default intensity and range here, so its colour comes through unscaled
  // and its reach is 10.
  EXPECT_EQ(frame.pointLights[0].colour, glm::vec3(1, 0.5f, 0));
  EXPECT_FLOAT_EQ(frame.pointLights[0].range, 10);

  // A blast's flare swells between frames while the sun dims.
  flare.intensity = 4;
  flare.range = 25;
  sun.intensity = 0.5f;
  Frames(1);
  frame = Gather();
  ASSERT_EQ(frame.pointLights.size(), 1u);
  // Intensity is multiplied into the colour: 4 * (1, 0.5, 0) gives (4, 2, 0). These values are
  // exact in floating point, so plain equality will do.
  EXPECT_EQ(frame.pointLights[0].colour, glm::vec3(4, 2, 0));
  EXPECT_FLOAT_EQ(frame.pointLights[0].range, 25);
  EXPECT_EQ(frame.sunColour, glm::vec3(0.5f));

  // A light with no intensity or no range is left out of the list altogether, so it takes up none
  // of the limited places.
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

  // A sky set through the renderer takes over from the one the scene's environment named.
  engine.Rendering().SetSky(MaterialRef("clearSky"));
  EXPECT_FALSE(Gather().sky->sky.moon);
  engine.Rendering().SetSky(MaterialRef("stone"));
  EXPECT_EQ(Gather().sky, nullptr) << "a material that is not a sky shows the plain backdrop";
}

TEST_F(FrameGathererTest, AMissingMeshOrABrokenMaterialIsLoggedOnceAndNeverFatal) {
  Piece("noSuchMesh", "stone", {0, 0, 0});
  Piece("box", "broken", {0, 0, 0});
  Piece("box", "broken", {1, 0, 0});
  // Three gathers over three faulty pieces give nine chances to complain, yet two errors are
  // expected: one for the mesh and one for the material that two pieces share.
  for (int frame = 0; frame < 3; ++frame) Gather();
  EXPECT_EQ(log.Count(LogLevel::Error), 2u);
  EXPECT_TRUE(log.Contains("noSuchMesh", LogLevel::Error));
  EXPECT_TRUE(log.Contains("unknown key \"shine\"", LogLevel::Error));
  const FrameView frame = Gather();
  ASSERT_EQ(frame.opaque.size(), 1u);
  EXPECT_EQ(frame.opaque[0].material->name, "missing");
}

// A content root with two materials and a pack of 40 slabs, each a little larger than the last,
// and a 41st piece too big to merge.
EngineSettings RubbleContent(const TempFolder& folder) {
  folder.Write("materials/stone.json", R"({"format": "rubble-material", "version": 1, "shader": "lit"})");
  folder.Write("materials/brick.json", R"({"format": "rubble-material", "version": 1, "shader": "lit"})");
  folder.Write("materials/glass.json", R"({"format": "rubble-material", "version": 1, "shader": "lit", "blend": "alpha"})");
  PiecePack pack;
  for (int i = 0; i < 40; ++i) {
    PiecePack::Piece& piece = pack.pieces.emplace_back(SlabPiece());
    // Mesh and hull grow by the same factor, so the collision shape keeps fitting what is drawn.
    // The factor runs from 1 for piece 0 to 1.78 for piece 39.
    for (glm::vec3& position : piece.mesh.positions) position *= 1 + 0.02f * static_cast<float>(i);
    for (glm::vec3& point : piece.hull) point *= 1 + 0.02f * static_cast<float>(i);
  }
  // And one more, the slab repeated over and over in one mesh until it is too big to merge.
  PiecePack::Piece& dense = pack.pieces.emplace_back(SlabPiece());
  // A copy, because the loop appends to dense.mesh and inserting a vector's own range into itself
  // is not allowed.
  const MeshData slab = dense.mesh;
  while (dense.mesh.positions.size() <= FrameGatherer::kMergeVertices) {
    // Taken before the new vertices go in, so each copy's indices point at its own vertices: with
    // 24 to a slab, index 0 of the second copy becomes 24.
    const auto offset = static_cast<uint32_t>(dense.mesh.positions.size());
    dense.mesh.positions.insert(dense.mesh.positions.end(), slab.positions.begin(), slab.positions.end());
    dense.mesh.normals.insert(dense.mesh.normals.end(), slab.normals.begin(), slab.normals.end());
    dense.mesh.uvs.insert(dense.mesh.uvs.end(), slab.uvs.begin(), slab.uvs.end());
    dense.mesh.colours.insert(dense.mesh.colours.end(), slab.colours.begin(), slab.colours.end());
    for (const uint32_t index : slab.indices) dense.mesh.indices.push_back(offset + index);
  }
  WriteBytes(folder, "meshes/rubble.rpk", pack.Encode());
  EngineSettings settings;
  settings.contentRoot = folder.Path();
  return settings;
}

class MergedFrameTest : public ::testing::Test {
protected:
  // The camera is a reference and must be bound in the initialiser list, which works because world
  // is declared before it.
  MergedFrameTest() : camera(world.CreateObject("Main Camera")) {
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
  // The slabs of the pack, `count` of them from `first`, in rows from `at`.
  std::vector<MeshRenderer*> Slabs(int first, int count, const std::string& material, glm::vec3 at) {
    std::vector<MeshRenderer*> made;
    // Eight to a row, 3 apart in x, with rows 2 apart in z: slab 10 of a call lands at (6, 0, 2)
    // from `at`.
    for (int i = 0; i < count; ++i)
      made.push_back(&Piece("rubble#" + std::to_string(first + i), material, at + glm::vec3(3 * (i % 8), 0, 2 * (i / 8))));
    return made;
  }
  std::size_t MergedBatches(const std::vector<DrawBatch>& batches) const {
    return static_cast<std::size_t>(std::count_if(batches.begin(), batches.end(), [](const DrawBatch& b) { return b.IsMerged(); }));
  }

  // Declaration order matters: the folder must exist before RubbleContent writes into it and the
  // engine reads from it, and, being destroyed last, it outlives the engine. The gatherer and
  // frame go before the world they were filled from.
  TempFolder folder;
  Engine engine{RubbleContent(folder)};
  World& world = engine.GetWorld();
  SceneObject& camera;
  FrameGatherer gatherer;
  FrameView frame;
};

TEST_F(MergedFrameTest, ManyDifferentSmallMeshesOfAMaterialDrawInOneCall) {
  Slabs(0, 37, "stone", {-12, 0, 0});
  for (int i = 0; i < 20; ++i) Piece("box", "stone", {i - 10.0f, 3, 0});  // one mesh, many times: instanced
  Slabs(37, 3, "brick", {-12, 6, 0});                                       // too few to be worth merging
  Piece("rubble#40", "stone", {0, 8, 0});                                   // too many vertices
  Piece("rubble#0", "glass", {0, 10, 0});                                   // see-through: drawn in order

  gatherer.Gather(world, frame);
  ASSERT_EQ(MergedBatches(frame.opaque), 1u);
  // One merged batch, one of instanced boxes, three for the single brick slabs and one for the
  // dense piece.
  ASSERT_EQ(frame.opaque.size(), 1u + 1 + 3 + 1);
  const DrawBatch& merged = *std::find_if(frame.opaque.begin(), frame.opaque.end(), [](auto& b) { return b.IsMerged(); });
  EXPECT_EQ(merged.count, 37u);
  EXPECT_EQ(merged.material->name, "stone");
  EXPECT_EQ(frame.merged.Pieces().size(), 37u);
  EXPECT_EQ(frame.merged.Chunks()[merged.chunk].vertexCount, 37u * 24);
  ASSERT_EQ(frame.transparent.size(), 1u);
  EXPECT_FALSE(frame.transparent[0].IsMerged());
  // Merged slabs need no instance matrix, so only the 20 boxes, 3 bricks, the dense piece and the
  // glass slab have one.
  EXPECT_EQ(frame.instances.size(), 20u + 3 + 1 + 1);
  EXPECT_EQ(frame.culled, 0u);

  // The glowing window of the first slab reaches the merged vertices with its colour.
  const MergedPiece& first = frame.merged.Pieces()[0];
  int glowing = 0;
  for (uint32_t i = first.firstVertex; i < first.firstVertex + 24; ++i)
    glowing += frame.merged.Vertices()[i].colour[3] == 255 ? 1 : 0;
  EXPECT_EQ(glowing, 4);

  // The same gatherer and frame are used again, so this also shows that the pieces merged before
  // are cleared out of the frame.
  gatherer.mergeSmallMeshes = false;
  gatherer.Gather(world, frame);
  EXPECT_EQ(frame.opaque.size(), 37u + 1 + 3 + 1) << "each slab its own batch";
  EXPECT_TRUE(frame.merged.Pieces().empty());
}

TEST_F(MergedFrameTest, AChunkOutOfSightIsCulledWholeYetCastsItsShadowIntoView) {
  Slabs(0, 10, "stone", {-12, 5, -40});   // behind the camera, within the shadows' square
  // Ten slabs are enough to merge, unlike the three bricks of the test above, so each material
  // here forms a merged batch of its own.
  Slabs(10, 10, "brick", {-12, 5, -300});  // far behind, beyond it
  SceneObject& sunObject = world.CreateObject("Sun");
  sunObject.transform.SetRotation(EulerDegrees({90, 0, 0}));
  Light& sun = sunObject.AddComponent<Light>();
  sun.type = LightType::Directional;

  gatherer.Gather(world, frame);
  EXPECT_TRUE(frame.opaque.empty());
  EXPECT_TRUE(frame.shadowsOnly.empty());
  // Counted in pieces, not in chunks: two chunks are out of sight, with ten slabs in each.
  EXPECT_EQ(frame.culled, 20u);

  sun.shadows = true;
  gatherer.Gather(world, frame);
  EXPECT_TRUE(frame.opaque.empty());
  ASSERT_EQ(frame.shadowsOnly.size(), 1u);
  EXPECT_TRUE(frame.shadowsOnly[0].IsMerged());
  EXPECT_EQ(frame.shadowsOnly[0].material->name, "stone");
  EXPECT_EQ(frame.culled, 20u);

  // Turned round, the camera sees the near ones and draws them, shadows and all.
  camera.transform.SetRotation(EulerDegrees({0, 180, 0}));
  gatherer.Gather(world, frame);
  ASSERT_EQ(MergedBatches(frame.opaque), 2u) << "the far ones are in view too";
  for (const DrawBatch& batch : frame.opaque) EXPECT_TRUE(batch.castShadows);
}

TEST_F(MergedFrameTest, SleepingDebrisWritesNothingAndAPieceThatMovesOnlyItself) {
  SceneObject& ground = world.CreateObject("Ground");
  // The box is 1 high and centred at y -0.5, so its top is level with y 0 and the slabs drop onto
  // it from y 2.
  ground.transform.SetPosition({0, -0.5f, 0});
  ground.AddComponent<BoxCollider>().SetSize({100, 1, 100});
  std::vector<MeshRenderer*> slabs = Slabs(0, 16, "stone", {-12, 2, 0});
  for (std::size_t i = 0; i < slabs.size(); ++i) {
    SceneObject& piece = slabs[i]->Owner();
    // The slabs were made from piece 0 onwards, so i is also the piece's number in the pack and
    // each body gets the hull of its own mesh.
    piece.AddComponent<MeshCollider>().SetMesh("rubble#" + std::to_string(i) + "/hull");
    piece.AddComponent<RigidBody>();
  }
  // Four simulated seconds, in which every slab must come to rest. The version checks below mean
  // nothing if one is still moving, hence the ASSERT after it.
  for (int i = 0; i < 200; ++i) engine.RunFrame(0.02);
  for (MeshRenderer* slab : slabs) ASSERT_TRUE(slab->Owner().GetComponent<RigidBody>()->IsSleeping());

  gatherer.Gather(world, frame);
  const uint64_t resting = frame.merged.Version();
  for (int i = 0; i < 5; ++i) {
    engine.RunFrame(0.02);
    gatherer.Gather(world, frame);
  }
  EXPECT_EQ(frame.merged.Version(), resting) << "the GPU's copy stays as it is";

  // No engine frame runs between this move and the gather, so physics cannot shift anything and
  // this slab is the only change.
  slabs[5]->OwnerTransform().SetPosition({0, 8, 0});
  gatherer.Gather(world, frame);
  EXPECT_NE(frame.merged.Version(), resting);
  // The frame names the version its changes build on, so a holder of the resting version needs
  // only the dirty range to catch up.
  EXPECT_EQ(frame.merged.PreviousVersion(), resting);
  ASSERT_EQ(frame.merged.DirtyEnd() - frame.merged.DirtyFirst(), 24u) << "one slab's vertices";
  const MeshData* moved = slabs[5]->ResolvedMesh();
  const MergedVertex& vertex = frame.merged.Vertices()[frame.merged.DirtyFirst()];
  // Merged vertices are stored in world space, so the first dirty one must equal the mesh's first
  // vertex carried through the slab's new matrix.
  EXPECT_NEAR(vertex.position.y, glm::vec3(slabs[5]->MeshToWorld() * glm::vec4(moved->positions[0], 1)).y, 1e-5f);

  // Removing a piece, unlike moving one, changes which triangles are drawn, so the indices must be
  // reported as changed too.
  slabs[7]->SetEnabled(false);
  gatherer.Gather(world, frame);
  EXPECT_EQ(frame.merged.Pieces().size(), 15u);
  EXPECT_TRUE(frame.merged.IndicesChanged());
}

}  // namespace
}  // namespace rubble::test
