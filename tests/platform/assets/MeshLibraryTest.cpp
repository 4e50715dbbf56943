/*
 * Checks what MeshLibrary::Find returns for its three kinds of name: a built-in solid, a JSON mesh
 * file, and a piece of a binary pack written as "pack#number", with "/hull" for its hull. The
 * tests write small files into a temporary folder, wrap it in a ContentLibrary, build the
 * MeshLibrary on that and look names up. A successful Find gives a pointer that later calls return
 * again; a failed one gives null and a message naming the file or the bad name. Because files are
 * read once, several tests change or delete them between lookups on purpose.
 */
#include <gmock/gmock.h>

#include <glm/gtc/constants.hpp>

#include "platform/assets/MeshLibrary.h"
#include "platform/scene/ContentLibrary.h"
#include "support/MeshFiles.h"
#include "support/PieceFiles.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::HasSubstr;

struct PrimitiveCase {
  const char* name;
  float volume;  // of the ideal solid; the mesh's is within 3 %
  // Full size along each axis. The solid is centred on the origin, so its bounds are plus and
  // minus half of this.
  glm::vec3 extent;
};

class PrimitiveTest : public ::testing::TestWithParam<PrimitiveCase> {};

TEST_P(PrimitiveTest, IsAClosedOutwardFacingUnitSolid) {
  const PrimitiveCase& primitive = GetParam();
  // There is no such folder, so the solids have to be found without any file.
  ContentLibrary content("/nonexistent");
  MeshLibrary meshes(content);
  const MeshData* mesh = meshes.Find(primitive.name);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(mesh->Problem(), "");
  // The share of 3 % allows for flat facets standing in for curves. The small constant keeps the
  // tolerance above zero for the plane, whose volume is 0.
  EXPECT_NEAR(mesh->Volume(), primitive.volume, 0.03f * primitive.volume + 1e-6f);
  glm::vec3 min, max;
  mesh->Bounds(min, max);
  EXPECT_NEAR(glm::length(max - primitive.extent / 2.0f), 0, 1e-5f);
  EXPECT_NEAR(glm::length(min + primitive.extent / 2.0f), 0, 1e-5f);
  ASSERT_EQ(mesh->normals.size(), mesh->positions.size());
  ASSERT_EQ(mesh->uvs.size(), mesh->positions.size());
  for (std::size_t i = 0; i < mesh->indices.size(); i += 3) {
    const glm::vec3 a = mesh->positions[mesh->indices[i]], b = mesh->positions[mesh->indices[i + 1]],
                    c = mesh->positions[mesh->indices[i + 2]];
    // The cross product follows the winding order and its length is twice the triangle's area, so
    // one vector serves both the degenerate check and the direction check.
    const glm::vec3 facing = glm::cross(b - a, c - a);
    ASSERT_GT(glm::length(facing), 0) << "triangle " << i / 3 << " is degenerate";
    for (std::size_t k = 0; k < 3; ++k) {
      const glm::vec3 normal = mesh->normals[mesh->indices[i + k]];
      ASSERT_NEAR(glm::length(normal), 1, 1e-4f);
      // On a curved surface a corner's normal is tilted against the flat triangle, so the test
      // asks for the same side, not the same direction.
      ASSERT_GT(glm::dot(normal, facing), 0) << "triangle " << i / 3 << " winds against its normals";
    }
  }
}

// The volumes follow from radius 0.5: the cone is a third of the cylinder, pi / 12, and the
// capsule is a cylinder of height 1 plus a whole sphere, which makes it 2 high. The case names
// become test names, so they must be letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, PrimitiveTest,
    ::testing::Values(PrimitiveCase{"box", 1, {1, 1, 1}},
                      PrimitiveCase{"sphere", glm::pi<float>() / 6, {1, 1, 1}},
                      PrimitiveCase{"cylinder", glm::pi<float>() / 4, {1, 1, 1}},
                      PrimitiveCase{"cone", glm::pi<float>() / 12, {1, 1, 1}},
                      PrimitiveCase{"plane", 0, {1, 0, 1}},
                      PrimitiveCase{"capsule", glm::pi<float>() / 4 + glm::pi<float>() / 6, {1, 2, 1}}),
    [](const ::testing::TestParamInfo<PrimitiveCase>& param) { return std::string(param.param.name); });

struct FileCase {
  const char* name;
  const char* text;
  const char* error;  // "" for a file that loads
};

class MeshFileTest : public ::testing::TestWithParam<FileCase> {};

TEST_P(MeshFileTest, LoadsOrSaysWhyNotNamingTheFile) {
  const FileCase& file = GetParam();
  TempFolder folder;
  // The name "thing" leads to this path: the library adds the folder and the extension.
  folder.Write("meshes/thing.json", file.text);
  ContentLibrary content(folder.Path());
  MeshLibrary meshes(content);
  std::string error;
  const MeshData* mesh = meshes.Find("thing", &error);
  // An empty message marks a file that loads. The counts and the volume in this branch are those
  // of kWedge, so a second good file would need its own numbers.
  if (*file.error == '\0') {
    ASSERT_TRUE(mesh) << error;
    EXPECT_EQ(mesh->positions.size(), 6u);
    EXPECT_EQ(mesh->TriangleCount(), 8u);
    EXPECT_NEAR(mesh->Volume(), 2, 1e-5f);
    // Compares addresses, not contents: the second lookup must return the very same mesh.
    EXPECT_EQ(meshes.Find("thing"), mesh) << "read once and kept";
    return;
  }
  EXPECT_FALSE(mesh);
  EXPECT_THAT(error, HasSubstr("meshes/thing.json"));
  EXPECT_THAT(error, HasSubstr(file.error));
}

// Most numbers sit right at a limit. With three positions the index 3 is the first bad one, and
// "index 2" in the message is its place in the list. 4294967298 is 2^32 + 2: cut to 32 bits it
// would pass as the valid index 2, so it has to be refused before narrowing. 1e300 fits a double
// but not a float.
INSTANTIATE_TEST_SUITE_P(
    Files, MeshFileTest,
    ::testing::Values(
        FileCase{"Wedge", kWedge, ""},
        FileCase{"NotJson", "{positions", "bad JSON"},
        FileCase{"OtherFormat", R"({"format": "rubble-scene", "version": 1})", "not a rubble-mesh file"},
        FileCase{"NoTriangles", R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0]})",
                 "\"triangles\" is missing"},
        FileCase{"LoosePositions",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0,1], "triangles": []})",
                 "not a multiple of 3"},
        FileCase{"IndexPastTheEnd",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,3]})",
                 "index 2 is 3"},
        FileCase{"NegativeIndex",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0], "triangles": [0,1,-2]})",
                 "\"triangles\"[2] is not an index"},
        FileCase{"IndexPastThirtyTwoBits",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0],
                     "triangles": [0,1,4294967298]})",
                 "\"triangles\"[2] is not an index"},
        FileCase{"NormalTooBigForAFloat",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0],
                     "normals": [0,0,1, 0,0,1, 0,0,1e300], "triangles": [0,1,2]})",
                 "\"normals\"[8] is not a finite number"},
        FileCase{"ShortNormals",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0], "normals": [0,0,1],
                     "triangles": [0,1,2]})",
                 "1 normals for 3 positions"},
        FileCase{"ColoursShort",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0],
                     "colours": [1,1,1,1, 1,1,1,1], "triangles": [0,1,2]})",
                 "2 colours for 3 positions"},
        FileCase{"ColoursLoose",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0],
                     "colours": [1,1,1], "triangles": [0,1,2]})",
                 "\"colours\" has 3 numbers, not a multiple of 4"},
        FileCase{"ColourOutOfRange",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0],
                     "colours": [1,1,1,0, 255,0,0,0, 1,1,1,0], "triangles": [0,1,2]})",
                 "colour 1 has a channel outside 0 to 1"},
        FileCase{"UnknownKey",
                 R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0], "triangles": [], "tangents": []})",
                 "unknown key \"tangents\""}),
    [](const ::testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

TEST(MeshFileColoursTest, AreReadAsRgbaFromZeroToOne) {
  TempFolder folder;
  folder.Write("meshes/lamp.json", R"({"format": "rubble-mesh", "version": 1, "positions": [0,0,0, 1,0,0, 0,1,0],
                                       "colours": [1,0.5,0,1, 0,0,0,0, 0.25,0.25,0.25,0.5], "triangles": [0,1,2]})");
  ContentLibrary content(folder.Path());
  MeshLibrary meshes(content);
  std::string error;
  const MeshData* mesh = meshes.Find("lamp", &error);
  ASSERT_TRUE(mesh) << error;
  // Exact comparison works because 0.25, 0.5 and 1 have exact float values. Twelve numbers make
  // three colours, one for each position.
  EXPECT_EQ(mesh->colours, (std::vector<glm::vec4>{{1, 0.5f, 0, 1}, {0, 0, 0, 0}, {0.25f, 0.25f, 0.25f, 0.5f}}));
}

class PackNamesTest : public ::testing::Test {
protected:
  // Runs after the members below are built, so the pack appears on disk when the libraries already
  // exist; it is opened on the first lookup.
  PackNamesTest() { WriteBytes(folder, "meshes/town/house.rpk", SamplePack().Encode()); }
  // The order of these three matters: the content library needs the folder's path, and the mesh
  // library is built on the content library.
  TempFolder folder;
  ContentLibrary content{folder.Path()};
  MeshLibrary meshes{content};
};

TEST_F(PackNamesTest, NameEachPiecesMeshAndHullAndThePackIsReadOnceAndKept) {
  std::string error;
  const MeshData* slab = meshes.Find("town/house#0", &error);
  ASSERT_TRUE(slab) << error;
  EXPECT_EQ(slab->positions.size(), 24u);
  EXPECT_EQ(slab->colours.size(), 24u);
  const MeshData* shard = meshes.Find("town/house#1");
  ASSERT_TRUE(shard);
  EXPECT_EQ(shard->TriangleCount(), 4u);
  const MeshData* hull = meshes.Find("town/house#1/hull");
  // The hull has a name of its own and comes back as a separate mesh, apart from the piece's drawn
  // triangles.
  ASSERT_TRUE(hull);
  EXPECT_EQ(hull->positions.size(), 4u);
  EXPECT_TRUE(hull->indices.empty()) << "a hull is its points";

  // Read once: the file may go, its pieces stay.
  std::filesystem::remove(folder.Path() / "meshes/town/house.rpk");
  // Same addresses as before the file was removed, so these come from memory.
  EXPECT_EQ(meshes.Find("town/house#0"), slab);
  EXPECT_EQ(meshes.Find("town/house#1/hull"), hull);
  // This piece was not asked for while the file existed. Finding it now shows that the first
  // lookup kept the whole pack, not just the piece it wanted.
  EXPECT_TRUE(meshes.Find("town/house#2"));
}

struct PieceNameCase {
  const char* name;
  const char* error;
};

// PackNamesTest is already a test class, so the parameter comes from WithParamInterface;
// TestWithParam would bring in the Test base a second time.
class PieceNameTest : public PackNamesTest, public ::testing::WithParamInterface<PieceNameCase> {};

TEST_P(PieceNameTest, ThatNamesNothingSaysWhy) {
  std::string error;
  EXPECT_FALSE(meshes.Find(GetParam().name, &error));
  EXPECT_THAT(error, HasSubstr(GetParam().error));
}

// The pack holds pieces 0 to 2, so "#3" is well formed but names nothing, while a number too long
// to hold is a bad name. The leading zero of "#01" is refused, which leaves one spelling for a
// piece. Tests are numbered here because the names contain characters that test names may not
// have.
INSTANTIATE_TEST_SUITE_P(
    Names, PieceNameTest,
    ::testing::Values(PieceNameCase{"town/house#3", "meshes/town/house.rpk has 3 pieces: there is no piece 3"},
                      PieceNameCase{"town/house#99999999999", "bad mesh name"},
                      PieceNameCase{"town/house#", "bad mesh name \"town/house#\""},
                      PieceNameCase{"town/house#01", "bad mesh name"},
                      PieceNameCase{"town/house#-1", "bad mesh name"},
                      PieceNameCase{"town/house#1/hulls", "bad mesh name"},
                      PieceNameCase{"town/house#1#2", "bad mesh name"},
                      PieceNameCase{"../house#0", "bad mesh name"},
                      PieceNameCase{"town/house#2/hull", "piece 2 of meshes/town/house.rpk has no hull"},
                      PieceNameCase{"town/shed#0", "meshes/town/shed.rpk: cannot be read"}),
    [](const ::testing::TestParamInfo<PieceNameCase>& param) { return std::to_string(param.index); });

TEST(GeneratedPackTest, IsFoundInTheGeneratedContentAndASourcePackOfTheSameNameWins) {
  TempFolder folder;
  WriteBytes(folder, "generated/meshes/town/house.rpk", SamplePack().Encode());
  // The two "shed" packs differ in size, one piece here and three in the generated folder, so the
  // number of pieces found tells which one was read.
  PiecePack source;
  source.pieces = {ShardPiece()};
  WriteBytes(folder, "content/meshes/town/shed.rpk", source.Encode());
  WriteBytes(folder, "generated/meshes/town/shed.rpk", SamplePack().Encode());
  ContentLibrary content(folder.Path() / "content", folder.Path() / "generated");
  MeshLibrary meshes(content);
  std::string error;
  const MeshData* slab = meshes.Find("town/house#0", &error);
  ASSERT_TRUE(slab) << error;
  EXPECT_EQ(slab->positions.size(), 24u);
  EXPECT_TRUE(meshes.Find("town/shed#0"));
  // The generated pack does have a piece 1. The library must not fall back to it piece by piece
  // once the source pack is chosen.
  EXPECT_FALSE(meshes.Find("town/shed#1", &error)) << "the source pack holds one piece";
  EXPECT_THAT(error, HasSubstr("has 1 pieces"));
}

TEST_F(PackNamesTest, ADamagedPackIsRefusedOnceWithOneMessageForAllItsNames) {
  std::vector<uint8_t> bytes = SamplePack().Encode();
  // Losing its last bytes makes the pack unreadable as a whole, so even piece 0 at its start is
  // refused.
  bytes.resize(bytes.size() - 7);
  WriteBytes(folder, "meshes/shed.rpk", bytes);
  std::string first, second;
  EXPECT_FALSE(meshes.Find("shed#0", &first));
  EXPECT_THAT(first, HasSubstr("meshes/shed.rpk: "));
  // Mended on disk, it stays refused: the file was read once.
  WriteBytes(folder, "meshes/shed.rpk", SamplePack().Encode());
  EXPECT_FALSE(meshes.Find("shed#1/hull", &second));
  // The message belongs to the pack, not to the name asked for: a different piece, and its hull,
  // get the same text.
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace rubble::test
