#include "platform/render/MergedGeometry.h"

#include <gmock/gmock.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/Material.h"
#include "platform/assets/Mesh.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

glm::vec3 Normal(const MergedVertex& vertex) {
  return glm::vec3(vertex.normal[0], vertex.normal[1], vertex.normal[2]) / 127.0f;
}

class MergedGeometryTest : public ::testing::Test {
protected:
  // `count` different boxes (each a little longer than the last), with colours on every other.
  void MakeMeshes(std::size_t count) {
    meshes.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
      meshes[i] = MakeBoxMesh();
      for (glm::vec3& position : meshes[i].positions) position.x *= 1 + 0.01f * static_cast<float>(i);
      if (i % 2 == 1) meshes[i].colours.assign(meshes[i].positions.size(), glm::vec4(1, 0.5f, 0, 1));
    }
  }
  // Each mesh once, in a row along x, of one material.
  std::vector<MergedPiece> Row(const Material& material) const {
    std::vector<MergedPiece> pieces;
    for (std::size_t i = 0; i < meshes.size(); ++i)
      pieces.push_back({&meshes[i], &material, glm::translate(glm::mat4(1), glm::vec3(3.0f * static_cast<float>(i), 0, 0)),
                        glm::vec3(0), 1, true});
    return pieces;
  }

  std::vector<MeshData> meshes;
  Material stone, brick;
  MergedGeometry geometry;
};

TEST_F(MergedGeometryTest, PiecesAreMovedIntoTheWorldWithTheirColoursAndTriangles) {
  MakeMeshes(2);
  std::vector<MergedPiece> pieces = Row(stone);
  // The second piece turned a quarter round y and stretched along its own x.
  pieces[1].model = glm::scale(glm::rotate(glm::translate(glm::mat4(1), glm::vec3(0, 5, 0)), glm::radians(90.0f),
                                           glm::vec3(0, 1, 0)),
                               glm::vec3(4, 1, 1));
  geometry.Update(pieces);

  ASSERT_EQ(geometry.Chunks().size(), 1u);
  const MergedChunk& chunk = geometry.Chunks()[0];
  EXPECT_EQ(chunk.material, &stone);
  EXPECT_EQ(chunk.pieceCount, 2u);
  EXPECT_EQ(chunk.vertexCount, 48u);
  EXPECT_EQ(chunk.indexCount, 72u);
  EXPECT_TRUE(chunk.vertexColours);
  for (uint32_t p = 0; p < 2; ++p) {
    const MergedPiece& piece = geometry.Pieces()[p];
    const MeshData& mesh = meshes[p];
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(pieces[p].model)));
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
      const MergedVertex& vertex = geometry.Vertices()[piece.firstVertex + i];
      ExpectNear(vertex.position, glm::vec3(pieces[p].model * glm::vec4(mesh.positions[i], 1)), 1e-4f);
      // A stretched piece's normals still meet its faces square, and are unit.
      ExpectNear(Normal(vertex), glm::normalize(normalMatrix * mesh.normals[i]), 0.01f);
      EXPECT_EQ(vertex.uv, mesh.uvs[i]);
      const glm::u8vec4 expected = p == 1 ? glm::u8vec4(255, 128, 0, 255) : glm::u8vec4(255, 255, 255, 0);
      EXPECT_EQ(glm::u8vec4(vertex.colour[0], vertex.colour[1], vertex.colour[2], vertex.colour[3]), expected);
    }
    // Each piece's triangles, counted from the chunk's first vertex.
    for (std::size_t i = 0; i < mesh.indices.size(); ++i)
      EXPECT_EQ(geometry.Indices()[chunk.firstIndex + p * 36 + i], piece.firstVertex + mesh.indices[i]);
  }
  // Its box holds every vertex, the stretched piece's too.
  for (const MergedVertex& vertex : geometry.Vertices()) {
    EXPECT_EQ(glm::min(vertex.position, chunk.low), chunk.low);
    EXPECT_EQ(glm::max(vertex.position, chunk.high), chunk.high);
  }
}

TEST_F(MergedGeometryTest, OnlyThePiecesThatMovedAreWrittenAgain) {
  MakeMeshes(10);
  std::vector<MergedPiece> pieces = Row(stone);
  geometry.Update(pieces);
  const uint64_t laid = geometry.Version();
  EXPECT_NE(laid, 0u);
  EXPECT_TRUE(geometry.IndicesChanged());
  EXPECT_EQ(geometry.DirtyFirst(), 0u);
  EXPECT_EQ(geometry.DirtyEnd(), 240u);

  // Asleep: nothing changes, not even the version.
  geometry.Update(pieces);
  EXPECT_EQ(geometry.Version(), laid);

  // Two pieces move: the dirty span is from the first's vertices to the last's, no more.
  pieces[3].model[3].y += 1;
  pieces[5].model[3].y += 2;
  geometry.Update(pieces);
  EXPECT_NE(geometry.Version(), laid);
  EXPECT_EQ(geometry.PreviousVersion(), laid);
  EXPECT_FALSE(geometry.IndicesChanged());
  EXPECT_EQ(geometry.DirtyFirst(), geometry.Pieces()[3].firstVertex);
  EXPECT_EQ(geometry.DirtyEnd(), geometry.Pieces()[5].firstVertex + 24);
  EXPECT_FLOAT_EQ(geometry.Vertices()[geometry.Pieces()[5].firstVertex].position.y, 2 - 0.5f);
  EXPECT_GE(geometry.Chunks()[0].high.y, 2.5f) << "the box follows";

  // Another mesh in a piece's place lays everything afresh.
  const uint64_t moved = geometry.Version();
  std::swap(pieces[0].mesh, pieces[1].mesh);
  geometry.Update(pieces);
  EXPECT_EQ(geometry.PreviousVersion(), moved);
  EXPECT_TRUE(geometry.IndicesChanged());
  EXPECT_EQ(geometry.DirtyEnd(), 240u);

  // Versions are never shared between geometries.
  MergedGeometry other;
  other.Update(pieces);
  EXPECT_NE(other.Version(), geometry.Version());
  geometry.Clear();
  EXPECT_TRUE(geometry.Chunks().empty());
  EXPECT_TRUE(geometry.Vertices().empty());
}

TEST_F(MergedGeometryTest, ChunksSplitByMaterialShadowsAndSixteenBitIndices) {
  MakeMeshes(3000);  // 72,000 vertices: more than one chunk of 16-bit indices holds
  std::vector<MergedPiece> pieces = Row(stone);
  for (std::size_t i = 2990; i < 3000; ++i) pieces[i].castShadows = false;
  std::vector<MergedPiece> bricks = Row(brick);
  pieces.insert(pieces.end(), bricks.begin(), bricks.begin() + 5);
  geometry.Update(pieces);

  const std::vector<MergedChunk>& chunks = geometry.Chunks();
  ASSERT_EQ(chunks.size(), 4u);
  EXPECT_EQ(chunks[0].pieceCount + chunks[1].pieceCount, 2990u);
  EXPECT_TRUE(chunks[1].castShadows);
  EXPECT_EQ(chunks[2].pieceCount, 10u);
  EXPECT_FALSE(chunks[2].castShadows);
  EXPECT_EQ(chunks[3].material, &brick);
  EXPECT_EQ(chunks[3].pieceCount, 5u);
  uint32_t vertices = 0;
  for (const MergedChunk& chunk : chunks) {
    EXPECT_EQ(chunk.firstVertex, vertices);
    EXPECT_LE(chunk.vertexCount, MergedGeometry::kChunkVertices);
    vertices += chunk.vertexCount;
    for (uint32_t i = chunk.firstIndex; i < chunk.firstIndex + chunk.indexCount; ++i)
      ASSERT_LT(geometry.Indices()[i], chunk.vertexCount);
  }
  EXPECT_EQ(vertices, geometry.Vertices().size());
}

}  // namespace
}  // namespace rubble::test
