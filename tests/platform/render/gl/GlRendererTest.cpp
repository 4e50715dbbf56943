/*
 * Runs the renderer on a driver table that does nothing except note buffer updates and indexed
 * draws, then checks the notes and the renderer's own statistics. The fixture merges rows of boxes
 * into chunks, makes a batch from each chunk and renders the frame, sometimes after moving a
 * piece, to see how much is uploaded again. The notes live in one static object that the fixture
 * empties before each of its tests. The last test needs no driver: it looks at the vertices made
 * from a mesh's colours.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>

#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Mesh.h"
#include "platform/core/DebugLog.h"

namespace rubble::test {
namespace {

// What a driver that does nothing was asked to upload and draw.
struct DriverCalls {
  struct Write {
    GLintptr offset;
    GLsizeiptr size;
  };
  // `offset` is in bytes into the index buffer, which is how OpenGL takes it, dressed up as a
  // pointer.
  struct Draw {
    GLsizei count;
    GLenum type;
    std::size_t offset;
  };
  std::vector<Write> writes;
  std::vector<Draw> draws;
};

// The recording functions capture nothing, so they reach their notes through this static rather
// than through the fixture.
DriverCalls& Calls() {
  static DriverCalls calls;
  return calls;
}

gl::Api RecordingDriver() {
  gl::Api api;
  // Has to come before the two assignments, which replace entries of the table it fills.
  api.LoadNull();
  api.BufferSubData = [](GLenum, GLintptr offset, GLsizeiptr size, const void*) {
    Calls().writes.push_back({offset, size});
  };
  api.DrawElementsInstanced = [](GLenum, GLsizei count, GLenum type, const void* offset, GLsizei) {
    Calls().draws.push_back({count, type, reinterpret_cast<std::size_t>(offset)});
  };
  return api;
}

class GlRendererTest : public ::testing::Test {
protected:
  GlRendererTest() {
    // The static outlives a test, so what an earlier one recorded is dropped before the renderer
    // starts.
    Calls() = {};
    EXPECT_TRUE(renderer.Init(log));
    frame.hasCamera = true;
    // A sun with shadows makes the renderer draw the shadow pass as well as the screen.
    frame.hasSun = frame.sunShadows = true;
  }
  // `count` different boxes in a row, merged, with the chunks as the frame's batches.
  void Merge(FrameView& into, std::size_t count) {
    // The pieces keep pointers into this vector, so it is grown before the first address is taken.
    meshes.resize(std::max(meshes.size(), count));
    pieces.clear();
    for (std::size_t i = 0; i < count; ++i) {
      meshes[i] = MakeBoxMesh();
      // Moves one corner a little further for each box, so that no two meshes have equal vertices.
      meshes[i].positions[0].x += 0.001f * static_cast<float>(i);
      pieces.push_back({&meshes[i], &stone, glm::translate(glm::mat4(1), glm::vec3(2.0f * static_cast<float>(i), 0, 0)),
                        glm::vec3(0), 1, true});
    }
    Remerge(into);
  }
  // Call it after changing `pieces`. It rebuilds the opaque list with one batch for each chunk,
  // with no mesh but the chunk's index, and drops batches a test added by hand.
  void Remerge(FrameView& into) {
    into.merged.Update(pieces);
    into.opaque.clear();
    for (uint32_t i = 0; i < into.merged.Chunks().size(); ++i) {
      const MergedChunk& chunk = into.merged.Chunks()[i];
      into.opaque.push_back({nullptr, &stone, chunk.firstPiece, chunk.pieceCount, true, 0, i});
    }
  }
  // Both numbers must match exactly, so one larger write that merely covers the range does not
  // count.
  bool Wrote(std::size_t offset, std::size_t size) const {
    return std::any_of(Calls().writes.begin(), Calls().writes.end(), [&](const DriverCalls::Write& write) {
      return static_cast<std::size_t>(write.offset) == offset && static_cast<std::size_t>(write.size) == size;
    });
  }

  DebugLog log;
  gl::Api driver = RecordingDriver();
  // Declared after `driver`, which it is built from.
  gl::GlRenderer renderer{driver};
  Material stone;
  std::vector<MeshData> meshes;
  std::vector<MergedPiece> pieces;
  FrameView frame;
};

TEST_F(GlRendererTest, EachChunkOfMergedGeometryIsOneDrawInEachPass) {
  Merge(frame, 3000);  // 72,000 vertices: two chunks
  const MeshData box = MakeBoxMesh();
  frame.instances.assign(5, glm::mat4(1));
  // An ordinary batch of five instances beside the merged chunks; it adds one draw to each pass.
  frame.opaque.push_back({&box, &stone, 0, 5, true, 0});
  renderer.Render(frame, {640, 360});

  EXPECT_EQ(renderer.Stats().drawCalls, 1 + 2 + 1) << "the sky, two chunks, the boxes";
  EXPECT_EQ(renderer.Stats().shadowDrawCalls, 2 + 1);
  EXPECT_EQ(renderer.Stats().instances, 3000 + 5);
  EXPECT_EQ(renderer.Stats().mergedUploads, 72000);
  const std::vector<MergedChunk>& chunks = frame.merged.Chunks();
  ASSERT_EQ(chunks.size(), 2u);
  for (const MergedChunk& chunk : chunks) {
    const auto drawn = std::count_if(Calls().draws.begin(), Calls().draws.end(), [&](const DriverCalls::Draw& draw) {
      // The chunk's first index is counted in 16-bit indices and the driver's offset in bytes, so
      // index 300 would be offset 600.
      return draw.type == GL_UNSIGNED_SHORT && draw.count == static_cast<GLsizei>(chunk.indexCount) &&
             draw.offset == chunk.firstIndex * sizeof(uint16_t);
    });
    EXPECT_EQ(drawn, 2) << "in the shadow map and on screen";
  }
}

TEST_F(GlRendererTest, TheGpuCopyOfMergedGeometryGetsOnlyWhatChanged) {
  Merge(frame, 50);
  renderer.Render(frame, {640, 360});
  EXPECT_EQ(renderer.Stats().mergedUploads, 50 * 24);

  renderer.Render(frame, {640, 360});
  EXPECT_EQ(renderer.Stats().mergedUploads, 0) << "asleep, nothing is sent";

  // Column 3 of the matrix is the translation, so this lifts one box and changes its 24 vertices
  // alone.
  pieces[20].model[3].y = 3;
  Remerge(frame);
  // Forgets the first full upload, so that Wrote can only find what this render sends.
  Calls().writes.clear();
  renderer.Render(frame, {640, 360});
  EXPECT_EQ(renderer.Stats().mergedUploads, 24);
  EXPECT_TRUE(Wrote(frame.merged.Pieces()[20].firstVertex * sizeof(MergedVertex), 24 * sizeof(MergedVertex)));

  // Two changes with no frame drawn between them: the copy is too old for the last one alone.
  pieces[1].model[3].y = 3;
  Remerge(frame);
  pieces[2].model[3].y = 3;
  Remerge(frame);
  renderer.Render(frame, {640, 360});
  // The whole 1,200 vertices go again, not the 24 of the last change, which would leave piece 1
  // out of date.
  EXPECT_EQ(renderer.Stats().mergedUploads, 50 * 24);

  // Another frame's geometry is never taken for this one's.
  FrameView other = frame;
  // Shrinks the list for `other` only; `frame` keeps the 50 boxes it merged earlier.
  pieces.resize(10);
  Remerge(other);
  renderer.Render(other, {640, 360});
  EXPECT_EQ(renderer.Stats().mergedUploads, 10 * 24);
  renderer.Render(frame, {640, 360});
  // The upload for `other` replaced this geometry, so coming back costs a full upload although
  // nothing in `frame` changed.
  EXPECT_EQ(renderer.Stats().mergedUploads, 50 * 24);
}

TEST(GpuMeshTest, VerticesCarryTheMeshsColoursOrWhiteThatDoesNotGlow) {
  MeshData mesh = MakePlaneMesh();
  auto vertices = gl::GpuMesh::Vertices(mesh);
  ASSERT_EQ(vertices.size(), 4u);
  for (const auto& vertex : vertices)
    EXPECT_EQ(glm::u8vec4(vertex.colour[0], vertex.colour[1], vertex.colour[2], vertex.colour[3]),
              glm::u8vec4(255, 255, 255, 0));
  mesh.colours = {{1, 0, 0, 0}, {0, 1, 0, 0.5f}, {0, 0, 1, 1}, {0.2f, 0.4f, 0.6f, 0.8f}};
  // Channels go from 0..1 to 0..255 with rounding: 0.5 * 255 = 127.5 becomes 128, and 0.2 * 255 is
  // 51. The fourth channel is the glow, which is 0 for a mesh without colours.
  vertices = gl::GpuMesh::Vertices(mesh);
  EXPECT_EQ(glm::u8vec4(vertices[1].colour[0], vertices[1].colour[1], vertices[1].colour[2], vertices[1].colour[3]),
            glm::u8vec4(0, 255, 0, 128));
  EXPECT_EQ(glm::u8vec4(vertices[3].colour[0], vertices[3].colour[1], vertices[3].colour[2], vertices[3].colour[3]),
            glm::u8vec4(51, 102, 153, 204));
  EXPECT_EQ(vertices[2].position, mesh.positions[2]);
}

}  // namespace
}  // namespace rubble::test
