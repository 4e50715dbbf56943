/*
 * Checks the binary piece pack in both directions: Encode and Save must produce bytes that Decode
 * and Load turn back into the same pieces, within the rounding of the compact format, and anything
 * damaged must be refused with a message naming the file. The damage tests share one pattern:
 * encode the sample pack, change some bytes, put the checksum right if asked, and decode. Without
 * that last repair the checksum would catch nearly all damage and the checks behind it would never
 * run. The byte offsets used here are tied to the format, so a change of layout has to be followed
 * here.
 */
#include "platform/assets/PiecePack.h"

#include <cmath>
#include <cstring>
#include <functional>

#include <gmock/gmock.h>

#include "platform/scene/ContentError.h"
#include "support/PieceFiles.h"
#include "support/VectorExpect.h"

namespace rubble::test {
namespace {

using ::testing::HasSubstr;

// Just the name that goes into messages; Decode works on bytes in memory and opens no file.
constexpr const char* kFile = "meshes/town/house.rpk";

// The message a pack's bytes are refused with, or "" when they are read.
std::string Refusal(std::span<const uint8_t> bytes) {
  try {
    PiecePack::Decode(bytes, kFile);
    return "";
  } catch (const ContentError& error) {
    // Other exception types are not caught, so a decoder that fails with, say, a length error
    // makes the test fail instead of passing as a refusal.
    return error.what();
  }
}

// Puts the checksum right again after bytes were changed, as a file damaged in a way the
// checksum misses would be, so that the reader's own checks are what refuses it.
void Reseal(std::vector<uint8_t>& bytes) {
  // A pack cut inside its header has no whole checksum field to write to and stays as it is.
  if (bytes.size() < PiecePack::kHeaderSize) return;
  // The sum covers the bytes after the header only, so changed header fields, such as the number
  // of pieces, are not noticed by it.
  const uint32_t crc = PiecePack::Checksum(std::span(bytes).subspan(PiecePack::kHeaderSize));
  for (int i = 0; i < 4; ++i) bytes[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
}

// Writes the lowest byte first, as the format does: 35 becomes 23 00 00 00 in hex. The caller must
// leave four bytes from the given offset.
void Put32(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(PiecePackTest, PiecesComeBackAsTheyWentInWithinTheQuantisation) {
  const PiecePack pack = SamplePack();
  const std::vector<uint8_t> bytes = pack.Encode();
  // Compact: the slab's vertices with their normals, uvs and colours take 22 bytes each, its
  // indices 2 and its hull's points 6.
  EXPECT_EQ(bytes.size(), 16u + (36 + 24 * 22 + 36 * 2 + 8 * 6) + (36 + 4 * 6 + 12 * 2 + 4 * 6) +
                              (36 + 24 * 18 + 36 * 2));
  const PiecePack read = PiecePack::Decode(bytes, kFile);
  ASSERT_EQ(read.pieces.size(), pack.pieces.size());
  for (std::size_t p = 0; p < pack.pieces.size(); ++p) {
    const MeshData& in = pack.pieces[p].mesh;
    const MeshData& out = read.pieces[p].mesh;
    const std::string where = "piece " + std::to_string(p);
    ASSERT_EQ(out.positions.size(), in.positions.size()) << where;
    ASSERT_EQ(out.normals.size(), in.normals.size()) << where;
    ASSERT_EQ(out.uvs.size(), in.uvs.size()) << where;
    ASSERT_EQ(out.colours.size(), in.colours.size()) << where;
    EXPECT_EQ(out.indices, in.indices) << where;
    EXPECT_EQ(out.Problem(), "") << where;
    // Within half a step of the 65535 across each axis of the piece's box.
    for (std::size_t i = 0; i < in.positions.size(); ++i) ExpectNear(out.positions[i], in.positions[i], 2e-5f, where);
    for (std::size_t i = 0; i < in.normals.size(); ++i) {
      EXPECT_NEAR(glm::length(out.normals[i]), 1, 1e-5f) << where;
      // A cosine above 0.99999 allows the direction to turn by about a quarter of a degree.
      EXPECT_GT(glm::dot(out.normals[i], in.normals[i]), 0.99999f) << where;
    }
    // Uvs must match exactly: they take 8 bytes, two whole floats, and are not rounded.
    for (std::size_t i = 0; i < in.uvs.size(); ++i) EXPECT_EQ(out.uvs[i], in.uvs[i]) << where;
    // A channel is stored in one byte, so it may be off by half a step of 1 / 255.
    for (std::size_t i = 0; i < in.colours.size(); ++i)
      for (int c = 0; c < 4; ++c) EXPECT_NEAR(out.colours[i][c], in.colours[i][c], 0.5f / 255) << where;
    ASSERT_EQ(read.pieces[p].hull.size(), pack.pieces[p].hull.size()) << where;
    for (std::size_t i = 0; i < pack.pieces[p].hull.size(); ++i)
      ExpectNear(read.pieces[p].hull[i], pack.pieces[p].hull[i], 2e-5f, where);
  }
  // Corners the faces share stay one point, so the slab stays closed.
  const MeshData& slab = read.pieces[0].mesh;
  for (std::size_t i = 0; i < slab.positions.size(); ++i)
    for (std::size_t j = 0; j < i; ++j) {
      // Compares exactly on both sides. Even a tiny difference between two copies of a corner
      // would open a gap along the edge.
      if (pack.pieces[0].mesh.positions[i] == pack.pieces[0].mesh.positions[j]) {
        EXPECT_EQ(slab.positions[i], slab.positions[j]);
      }
    }
  EXPECT_NEAR(slab.Volume(), 1, 1e-4f);
}

TEST(PiecePackTest, AMeshPastSixteenBitIndicesKeepsThirtyTwoBitOnes) {
  PiecePack pack;
  MeshData& mesh = pack.pieces.emplace_back().mesh;
  // Makes 65540 vertices, more than a 16-bit index can reach. They all lie at height 0, so the box
  // has no size on one axis and packing must cope with that.
  for (uint32_t i = 0; i < 65538 + 2; ++i)
    mesh.positions.emplace_back(static_cast<float>(i % 256), 0.0f, static_cast<float>(i / 256));
  // The last triangle uses 65535, 65536 and 65537; squeezed into 16 bits, the last of these would
  // come back as 1.
  for (uint32_t i = 0; i + 2 < mesh.positions.size(); i += 3) mesh.indices.insert(mesh.indices.end(), {i, i + 1, i + 2});
  const PiecePack read = PiecePack::Decode(pack.Encode(), kFile);
  ASSERT_EQ(read.pieces.size(), 1u);
  EXPECT_EQ(read.pieces[0].mesh.indices, mesh.indices);
}

TEST(PiecePackTest, ATruncatedPackIsRefusedAtEveryLengthNamingTheFile) {
  const std::vector<uint8_t> bytes = SamplePack().Encode();
  // Starts with no bytes at all and ends one byte short, so cuts inside the header, between pieces
  // and within each array are all tried.
  for (std::size_t length = 0; length < bytes.size(); ++length) {
    // As it is, cut short: the checksum or the header gives it away.
    std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
    std::string refusal = Refusal(cut);
    ASSERT_THAT(refusal, HasSubstr(kFile)) << "cut at " << length;
    // And with a checksum that matches, the reader finds the missing bytes itself.
    Reseal(cut);
    refusal = Refusal(cut);
    ASSERT_THAT(refusal, HasSubstr(kFile)) << "cut at " << length;
    ASSERT_THAT(refusal, HasSubstr("truncated")) << "cut at " << length;
  }
  // The whole pack is accepted, so the refusals above come from the cut alone.
  EXPECT_EQ(Refusal(bytes), "");
}

struct DamageCase {
  const char* name;
  std::function<void(std::vector<uint8_t>&)> damage;
  const char* error;
  bool reseal = true;  // the damage is one the checksum misses
};

// Where the slab's fields lie: its counts open the first piece, right after the header.
constexpr std::size_t kSlab = PiecePack::kHeaderSize;
// Skips the slab's 36 bytes of counts and box and its 24 vertices, which take 6 bytes for
// position, 4 for normal, 8 for uv and 4 for colour. The result is 16 + 36 + 528 = 580.
constexpr std::size_t kSlabIndices = kSlab + 36 + 24 * (6 + 4 + 8 + 4);

class PiecePackDamageTest : public ::testing::TestWithParam<DamageCase> {};

TEST_P(PiecePackDamageTest, IsRefusedWithOneMessageNamingTheFile) {
  std::vector<uint8_t> bytes = SamplePack().Encode();
  GetParam().damage(bytes);
  // Must come after the damage, as the sum is taken over the changed bytes.
  if (GetParam().reseal) Reseal(bytes);
  const std::string refusal = Refusal(bytes);
  EXPECT_THAT(refusal, HasSubstr(kFile));
  EXPECT_THAT(refusal, HasSubstr(GetParam().error));
}

// Some values are picked to get past an earlier check. 0xFFFFFFFC is a multiple of 3, so it is the
// missing bytes that refuse it. The claim of wide indices makes the reader join two 16-bit indices
// into one large number. Index 24 is one past the slab's last vertex, 23, and offset 4 is the
// third index at 2 bytes each.
INSTANTIATE_TEST_SUITE_P(
    Packs, PiecePackDamageTest,
    ::testing::Values(
        DamageCase{"AFlippedByte", [](auto& b) { b[kSlab + 100] ^= 0x10; }, "checksum does not match", false},
        DamageCase{"NotAPack", [](auto& b) { b[0] = '{'; }, "not a piece pack", false},
        DamageCase{"ALaterVersion", [](auto& b) { b[4] = 2; }, "version 2 is not readable", false},
        DamageCase{"CountOfPiecesHuge", [](auto& b) { Put32(b, 8, 0xFFFFFFFFu); }, "4294967295 pieces"},
        DamageCase{"CountOfPiecesOneMore", [](auto& b) { Put32(b, 8, 4); }, "piece 3's counts"},
        DamageCase{"CountOfPiecesOneLess", [](auto& b) { Put32(b, 8, 2); }, "bytes after the last piece"},
        DamageCase{"CountOfVerticesHuge", [](auto& b) { Put32(b, kSlab, 0x40000000u); }, "truncated"},
        DamageCase{"CountOfVerticesZero", [](auto& b) { Put32(b, kSlab, 0); }, "piece 0 has no triangles"},
        DamageCase{"CountOfIndicesHuge", [](auto& b) { Put32(b, kSlab + 4, 0xFFFFFFFCu); }, "truncated"},
        DamageCase{"CountOfIndicesUneven", [](auto& b) { Put32(b, kSlab + 4, 35); }, "not a multiple of 3"},
        DamageCase{"CountOfHullHuge", [](auto& b) { b[kSlab + 8] = b[kSlab + 9] = 0xFF; }, "truncated"},
        DamageCase{"UnknownAttribute", [](auto& b) { b[kSlab + 10] |= 0x40; }, "attributes this build does not know"},
        DamageCase{"WideIndicesClaimed", [](auto& b) { b[kSlab + 10] |= 0x08; }, "past its 24 vertices"},
        DamageCase{"BoxNotANumber", [](auto& b) { Put32(b, kSlab + 12, 0x7FC00000u); }, "box is not a box"},
        DamageCase{"BoxInsideOut", [](auto& b) { Put32(b, kSlab + 24, 0xC2C80000u); }, "box is not a box"},
        DamageCase{"IndexPastTheVertices", [](auto& b) { b[kSlabIndices + 4] = 24; }, "piece 0's index 2 is 24"},
        DamageCase{"ABytePastTheEnd", [](auto& b) { b.push_back(0); }, "1 bytes after the last piece"}),
    [](const ::testing::TestParamInfo<DamageCase>& param) { return std::string(param.param.name); });

struct UnpackableCase {
  const char* name;
  std::function<void(PiecePack::Piece&)> spoil;
  const char* error;
};

class PiecePackWriterTest : public ::testing::TestWithParam<UnpackableCase> {};

TEST_P(PiecePackWriterTest, RefusesAPieceItCannotPackNamingIt) {
  PiecePack pack = SamplePack();
  // Spoils the second piece rather than the first, so the number in the message has to be the real
  // one.
  GetParam().spoil(pack.pieces[1]);
  try {
    pack.Encode();
    FAIL() << "packed";
  } catch (const std::invalid_argument& error) {
    EXPECT_THAT(error.what(), HasSubstr("piece 1: "));
    EXPECT_THAT(error.what(), HasSubstr(GetParam().error));
  }
}

// Piece 1 has four vertices, which is why index 9 is out of range and one colour is too few.
INSTANTIATE_TEST_SUITE_P(
    Pieces, PiecePackWriterTest,
    ::testing::Values(
        UnpackableCase{"NoTriangles", [](auto& p) { p.mesh.indices.clear(); }, "no triangles"},
        UnpackableCase{"IndexPastTheEnd", [](auto& p) { p.mesh.indices[4] = 9; }, "index 4 is 9"},
        UnpackableCase{"ColoursShort", [](auto& p) { p.mesh.colours = {glm::vec4(1)}; }, "1 colours for 4 positions"},
        UnpackableCase{"ColourPastOne", [](auto& p) { p.mesh.colours.assign(4, glm::vec4(1, 2, 1, 1)); },
                       "colour 0 has a channel outside 0 to 1"},
        UnpackableCase{"NormalOfNoLength", [](auto& p) { p.mesh.normals.assign(4, glm::vec3(0)); },
                       "normal 0 is not a direction"},
        UnpackableCase{"UvNotFinite", [](auto& p) { p.mesh.uvs.assign(4, glm::vec2(NAN, 0)); },
                       "uv 0 is not a finite number"},
        UnpackableCase{"HullPointNotFinite", [](auto& p) { p.hull[2].y = INFINITY; },
                       "hull point 2 is not a finite number"},
        UnpackableCase{"TooFarApartToQuantise", [](auto& p) {
                         // Both coordinates are finite floats, but their distance, 6e38, is above
                         // the largest float, about 3.4e38, so the box would get an infinite size.
                         p.hull[0].x = -3e38f;
                         p.hull[1].x = 3e38f;
                       },
                       "too large"}),
    [](const ::testing::TestParamInfo<UnpackableCase>& param) { return std::string(param.param.name); });

TEST(PiecePackTest, TheChecksumIsTheZipOnesCrc32AtAnyLength) {
  const std::string text = "123456789";
  // This is the published check value of CRC-32 for the nine digits.
  EXPECT_EQ(PiecePack::Checksum(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())), 0xCBF43926u);
  // Eight bytes at a time or one: the same sum whatever the length and alignment.
  const std::vector<uint8_t> bytes = SamplePack().Encode();
  // A plain reference that handles one bit at a time, to compare the faster routine with. It
  // starts from all ones and inverts the result, so an empty span gives 0.
  auto bytewise = [](std::span<const uint8_t> span) {
    uint32_t crc = 0xFFFFFFFFu;
    for (const uint8_t byte : span) {
      crc ^= byte;
      for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
    }
    return crc ^ 0xFFFFFFFFu;
  };
  // Nine starts in a row cover each alignment within eight bytes, and the lengths lie on both
  // sides of a block of eight. The furthest end, 8 + 200, is well inside the sample's bytes.
  for (std::size_t start = 0; start < 9; ++start)
    for (const std::size_t length : {0, 1, 7, 8, 9, 63, 200})
      EXPECT_EQ(PiecePack::Checksum(std::span(bytes).subspan(start, length)),
                bytewise(std::span(bytes).subspan(start, length)));
}

TEST(PiecePackTest, SavedFilesLoadAndAMissingOneIsNamed) {
  TempFolder folder;
  const std::filesystem::path path = folder.Path() / "house.rpk";
  SamplePack().Save(path);
  EXPECT_EQ(PiecePack::Load(path, kFile).pieces.size(), 3u);
  try {
    // The path to open and the name to report are separate arguments; the message must carry the
    // second, not the temporary folder's path.
    PiecePack::Load(folder.Path() / "shed.rpk", "meshes/shed.rpk");
    FAIL() << "loaded a missing file";
  } catch (const ContentError& error) {
    EXPECT_THAT(error.what(), HasSubstr("meshes/shed.rpk: cannot be read"));
  }
}

}  // namespace
}  // namespace rubble::test
