/*
 * Turns a pack of meshes and collision hulls into a compact checksummed byte stream and back
 * again. Going out, Encode lays down a header with an empty checksum slot, has EncodePiece
 * validate and append each piece through a growing Writer, then fills the slot. Coming back,
 * Decode settles the header and checksum before DecodePiece takes the pieces one after another
 * from a shared Reader, whose position carries over from piece to piece. Nothing in the stream
 * marks where a section begins, so the two piece functions must keep the same order and sizes.
 * Encoding faults are std::invalid_argument, while reading faults are ContentError.
 */
#include "platform/assets/PiecePack.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/scene/ContentError.h"

namespace rubble {
namespace {

constexpr char kMagic[4] = {'R', 'P', 'C', 'K'};
constexpr uint8_t kNormals = 1, kUvs = 2, kColours = 4, kWideIndices = 8;
// DecodePiece refuses bits outside this mask, so a new attribute must be added here as well as to
// the section sizes.
constexpr uint8_t kKnownAttributes = kNormals | kUvs | kColours | kWideIndices;
// A piece's fixed part: counts, attributes and its quantisation box.
constexpr std::size_t kPieceHeaderSize = 4 + 4 + 2 + 1 + 1 + 6 * 4;
// Packs are a structure's pieces: far below this; a larger file is not one.
constexpr std::uintmax_t kLargestFile = 256u << 20;

// Appends numbers low byte first whatever the host's byte order: U16(0x1234) adds 0x34, then 0x12.
// The wider writes are built from the narrower ones, so the order is decided in U16 and U32 alone.
class Writer {
public:
  std::vector<uint8_t> bytes;
  void U8(uint8_t value) { bytes.push_back(value); }
  void U16(uint16_t value) {
    U8(static_cast<uint8_t>(value));
    U8(static_cast<uint8_t>(value >> 8));
  }
  void U32(uint32_t value) {
    U16(static_cast<uint16_t>(value));
    U16(static_cast<uint16_t>(value >> 16));
  }
  void F32(float value) {
    uint32_t bits;
    // The float's bit pattern is copied, not its value converted, so F32 gives back exactly the
    // same number.
    std::memcpy(&bits, &value, sizeof bits);
    U32(bits);
  }
};

// Reads from the bytes of one file; every read is checked against what is left, and any fault
// becomes one ContentError naming the file.
class Reader {
public:
  // Both the bytes and the file name are held by reference, so they must outlive the Reader.
  Reader(std::span<const uint8_t> bytes, const std::string& file) : bytes_(bytes), file_(file) {}

  [[noreturn]] void Fail(const std::string& what) const { throw ContentError(file_ + ": " + what); }
  std::size_t Left() const { return bytes_.size() - at_; }
  // Makes sure `count` bytes are left for what `describe` names, so the reads that follow need
  // no checks; the description is only made for the message.
  template <class Describe>
  void Need(uint64_t count, Describe describe) const {
    // Comparing with what is left, rather than adding `count` to the position, cannot wrap round
    // however large a count the file claims.
    if (count > Left())
      Fail("truncated: only " + std::to_string(Left()) + " bytes are left for " + describe() + " (" +
           std::to_string(count) + " are needed)");
  }
  // The next `count` bytes, which Need has made sure are there.
  const uint8_t* Take(std::size_t count) {
    const uint8_t* taken = bytes_.data() + at_;
    at_ += count;
    return taken;
  }
  // The number reads do no checking of their own: a Need covering them must come first.
  uint8_t U8() { return bytes_[at_++]; }
  uint16_t U16() {
    const uint16_t low = U8();
    return static_cast<uint16_t>(low | U8() << 8);
  }
  uint32_t U32() {
    const uint32_t low = U16();
    return low | static_cast<uint32_t>(U16()) << 16;
  }
  float F32() {
    const uint32_t bits = U32();
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
  }

private:
  std::span<const uint8_t> bytes_;
  std::size_t at_ = 0;
  const std::string& file_;
};

// Zero must count as positive here. For the normal (0, 0, -1) the fold then gives the corner (1,
// 1); a sign of 0 would give (0, 0), which unfolds to the opposite normal (0, 0, 1).
float SignNotZero(float value) { return value < 0 ? -1.0f : 1.0f; }

// A unit normal folded onto the octahedron |x| + |y| + |z| = 1, its lower half over the corners.
void FoldNormal(glm::vec3 normal, Writer& out) {
  // Dividing by the sum of the absolute parts puts the normal on the octahedron, so z can be left
  // out and found again from x and y. The sum must not be zero, which EncodePiece ensures by
  // refusing normals without a usable length.
  normal /= std::abs(normal.x) + std::abs(normal.y) + std::abs(normal.z);
  glm::vec2 folded(normal.x, normal.y);
  if (normal.z < 0)
    folded = {(1 - std::abs(normal.y)) * SignNotZero(normal.x), (1 - std::abs(normal.x)) * SignNotZero(normal.y)};
  for (const float value : {folded.x, folded.y})
    out.U16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767.0f))));
}

// Undoes FoldNormal: z is what |x| + |y| leaves of 1, and a negative z means the point was folded
// over from the lower half. For (32767, 32767) the folded point is (1, 1), z is -1, and x and y
// become 0, giving (0, 0, -1).
glm::vec3 UnfoldNormal(int16_t x, int16_t y) {
  // A signed 16-bit number can be -32768, which would come out just below -1, so it is held at -1.
  const glm::vec2 folded(std::max(x / 32767.0f, -1.0f), std::max(y / 32767.0f, -1.0f));
  glm::vec3 normal(folded, 1 - std::abs(folded.x) - std::abs(folded.y));
  if (normal.z < 0) {
    normal.x = (1 - std::abs(folded.y)) * SignNotZero(folded.x);
    normal.y = (1 - std::abs(folded.x)) * SignNotZero(folded.y);
  }
  return glm::normalize(normal);
}

bool IsFinite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Maps a value to its share of the box's extent on one axis, in steps of 1/65535. With low 0 and
// extent 10, 2.5 is 0.25 of the way, 16383.75 steps, and is stored as 16384.
uint16_t Quantise(float value, float low, float extent) {
  // A piece that is flat on this axis has no extent to divide by. Its points all store 0, which
  // Point turns back into the low corner, the same as the high one.
  if (!(extent > 0)) return 0;
  return static_cast<uint16_t>(std::lround(std::clamp((value - low) / extent, 0.0f, 1.0f) * 65535.0f));
}


void WritePoint(glm::vec3 point, glm::vec3 low, glm::vec3 extent, Writer& out) {
  for (int axis = 0; axis < 3; ++axis) out.U16(Quantise(point[axis], low[axis], extent[axis]));
}

// Put together byte by byte, so `at` needs no alignment and the host's byte order does not matter.
uint16_t Load16(const uint8_t* at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }
uint32_t Load32(const uint8_t* at) { return Load16(at) | static_cast<uint32_t>(Load16(at + 2)) << 16; }
float LoadFloat(const uint8_t* at) {
  const uint32_t bits = Load32(at);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// A quantised point back in the piece's box: `step` is the box's extent over 65535, and the
// box's high corner is hit exactly.
glm::vec3 Point(const uint8_t* at, glm::vec3 low, glm::vec3 high, glm::vec3 step) {
  glm::vec3 point;
  for (int axis = 0; axis < 3; ++axis) {
    const uint16_t value = Load16(at + 2 * axis);
    // Adding 65535 rounded steps to the low corner could miss the high corner by a little, so the
    // last value takes the corner itself.
    point[axis] = value == 65535 ? high[axis] : low[axis] + step[axis] * static_cast<float>(value);
  }
  return point;
}

// Refuses unsuitable input first, then works out the box, then writes. The checks come before the
// casts and the quantising because those would otherwise quietly cut a count short or store a
// meaningless number.
void EncodePiece(const PiecePack::Piece& piece, std::size_t index, Writer& out) {
  const MeshData& mesh = piece.mesh;
  const std::string name = "piece " + std::to_string(index);
  auto refuse = [&](const std::string& why) { throw std::invalid_argument(name + ": " + why); };
  if (const std::string problem = mesh.Problem(); !problem.empty()) refuse(problem);
  if (mesh.indices.empty()) refuse("the mesh has no triangles");
  if (mesh.positions.size() > UINT32_MAX || mesh.indices.size() > UINT32_MAX) refuse("the mesh is too large");
  if (piece.hull.size() > UINT16_MAX) refuse(std::to_string(piece.hull.size()) + " hull points, more than 65535");
  for (std::size_t i = 0; i < mesh.normals.size(); ++i) {
    // The length catches several cases at once: a part that is NaN or infinite, parts so large
    // that the length overflows, and a vector too short to normalise.
    const float length = glm::length(mesh.normals[i]);
    if (!std::isfinite(length) || length < 1e-6f) refuse("normal " + std::to_string(i) + " is not a direction");
  }
  for (std::size_t i = 0; i < mesh.uvs.size(); ++i)
    if (!std::isfinite(mesh.uvs[i].x) || !std::isfinite(mesh.uvs[i].y))
      refuse("uv " + std::to_string(i) + " is not a finite number");
  for (std::size_t i = 0; i < piece.hull.size(); ++i)
    if (!IsFinite(piece.hull[i])) refuse("hull point " + std::to_string(i) + " is not a finite number");

  // One box covers both the render positions and the hull points. If the hull were left out,
  // Quantise would clamp any hull point outside the mesh onto the box's side.
  glm::vec3 low = mesh.positions.front(), high = low;
  for (const auto* points : {&mesh.positions, &piece.hull})
    for (const glm::vec3& point : *points) {
      low = glm::min(low, point);
      high = glm::max(high, point);
    }
  const glm::vec3 extent = high - low;
  // Finite corners can still lie too far apart: from -3e38 to 3e38 is 6e38, more than a float
  // holds.
  if (!IsFinite(extent)) refuse("the piece is too large to be packed");

  // With exactly 65536 vertices the highest index is 65535, which still fits 16 bits; one vertex
  // more needs the wide form.
  const bool wide = mesh.positions.size() > 65536;
  uint8_t attributes = wide ? kWideIndices : 0;
  if (!mesh.normals.empty()) attributes |= kNormals;
  if (!mesh.uvs.empty()) attributes |= kUvs;
  if (!mesh.colours.empty()) attributes |= kColours;
  out.U32(static_cast<uint32_t>(mesh.positions.size()));
  out.U32(static_cast<uint32_t>(mesh.indices.size()));
  out.U16(static_cast<uint16_t>(piece.hull.size()));
  out.U8(attributes);
  // A byte kept at zero; DecodePiece refuses a piece where it is anything else.
  out.U8(0);
  for (const float value : {low.x, low.y, low.z, high.x, high.y, high.z}) out.F32(value);
  // From here on the sections follow one another without lengths or markers. DecodePiece finds
  // them from the counts and attributes alone, so a change of order here needs the same change
  // there.
  for (const glm::vec3& position : mesh.positions) WritePoint(position, low, extent, out);
  for (const glm::vec3& normal : mesh.normals) FoldNormal(glm::normalize(normal), out);
  for (const glm::vec2& uv : mesh.uvs) {
    out.F32(uv.x);
    out.F32(uv.y);
  }
  // Channels outside 0 to 1 are clamped before scaling, as the cast to a byte would otherwise
  // wrap. A channel of 0.5 is 127.5 and is stored as 128.
  for (const glm::vec4& colour : mesh.colours)
    for (int channel = 0; channel < 4; ++channel)
      out.U8(static_cast<uint8_t>(std::lround(std::clamp(colour[channel], 0.0f, 1.0f) * 255.0f)));
  for (const uint32_t vertex : mesh.indices) {
    if (wide) out.U32(vertex);
    else out.U16(static_cast<uint16_t>(vertex));
  }
  for (const glm::vec3& point : piece.hull) WritePoint(point, low, extent, out);
}

// Reads one piece from where the last one ended and leaves the Reader just past it. Space is
// checked twice: for the fixed part, then for the arrays whose sizes the fixed part gives.
PiecePack::Piece DecodePiece(Reader& in, std::size_t index) {
  const std::string name = "piece " + std::to_string(index);
  in.Need(kPieceHeaderSize, [&] { return name + "'s counts"; });
  const uint32_t vertexCount = in.U32();
  const uint32_t indexCount = in.U32();
  const uint16_t hullCount = in.U16();
  const uint8_t attributes = in.U8();
  const uint8_t reserved = in.U8();
  glm::vec3 low, high;
  for (int axis = 0; axis < 3; ++axis) low[axis] = in.F32();
  for (int axis = 0; axis < 3; ++axis) high[axis] = in.F32();
  // An unknown attribute could add a section of unknown size, after which nothing could be
  // located, so it is refused rather than skipped.
  if ((attributes & ~kKnownAttributes) != 0 || reserved != 0) in.Fail(name + " has attributes this build does not know");
  if (vertexCount == 0 || indexCount == 0) in.Fail(name + " has no triangles");
  if (indexCount % 3 != 0) in.Fail(name + "'s index count " + std::to_string(indexCount) + " is not a multiple of 3");
  // Infinite or NaN corners and corners in the wrong order are refused here, so the points rebuilt
  // from the box need no check of their own.
  const glm::vec3 extent = high - low;
  if (!IsFinite(low) || !IsFinite(high) || !IsFinite(extent) || extent.x < 0 || extent.y < 0 || extent.z < 0)
    in.Fail(name + "'s box is not a box");

  const bool wide = (attributes & kWideIndices) != 0;
  // The bytes one vertex takes across its sections: a piece with normals and uvs needs 6 + 4 + 8 =
  // 18. It is 64 bits wide so that the product with the vertex count cannot overflow.
  const uint64_t vertexBytes = 6 + ((attributes & kNormals) ? 4 : 0) + ((attributes & kUvs) ? 8 : 0) +
                               ((attributes & kColours) ? 4 : 0);
  // This comes before any array is sized, so a false count ends in an error message and not in a
  // huge allocation.
  in.Need(vertexCount * vertexBytes + uint64_t{indexCount} * (wide ? 4 : 2) + uint64_t{hullCount} * 6, [&] {
    return name + "'s " + std::to_string(vertexCount) + " vertices, " + std::to_string(indexCount) + " indices and " +
           std::to_string(hullCount) + " hull points";
  });
  const glm::vec3 step = extent / 65535.0f;

  // All of it is there: it is read straight from the bytes.
  const uint8_t* at = in.Take(static_cast<std::size_t>(vertexCount * vertexBytes + uint64_t{indexCount} * (wide ? 4 : 2) +
                                                       uint64_t{hullCount} * 6));
  PiecePack::Piece piece;
  MeshData& mesh = piece.mesh;
  mesh.positions.resize(vertexCount);
  for (glm::vec3& position : mesh.positions) {
    position = Point(at, low, high, step);
    at += 6;
  }
  if (attributes & kNormals) {
    mesh.normals.resize(vertexCount);
    for (glm::vec3& normal : mesh.normals) {
      // The cast brings the sign back: the stored 0x8001 is read as 32769 and becomes -32767.
      normal = UnfoldNormal(static_cast<int16_t>(Load16(at)), static_cast<int16_t>(Load16(at + 2)));
      at += 4;
    }
  }
  if (attributes & kUvs) {
    mesh.uvs.resize(vertexCount);
    for (uint32_t i = 0; i < vertexCount; ++i, at += 8) {
      // Uvs are stored as raw floats, so unlike the quantised sections they can hold NaN or
      // infinity and are tested one by one.
      const glm::vec2 uv(LoadFloat(at), LoadFloat(at + 4));
      if (!std::isfinite(uv.x) || !std::isfinite(uv.y))
        in.Fail(name + "'s uv " + std::to_string(i) + " is not a finite number");
      mesh.uvs[i] = uv;
    }
  }
  if (attributes & kColours) {
    mesh.colours.resize(vertexCount);
    for (glm::vec4& colour : mesh.colours) {
      colour = glm::vec4(at[0], at[1], at[2], at[3]) / 255.0f;
      at += 4;
    }
  }
  mesh.indices.resize(indexCount);
  for (uint32_t i = 0; i < indexCount; ++i) {
    const uint32_t vertex = wide ? Load32(at + 4 * i) : Load16(at + 2 * i);
    // Each index is tested against the vertex count, so code that draws the mesh can look up
    // vertices by it without running past the arrays.
    if (vertex >= vertexCount)
      in.Fail(name + "'s index " + std::to_string(i) + " is " + std::to_string(vertex) + ", past its " +
              std::to_string(vertexCount) + " vertices");
    mesh.indices[i] = vertex;
  }
  // The loop addressed the indices from a fixed start, so `at` steps over the whole block here to
  // reach the hull.
  at += indexCount * (wide ? 4u : 2u);
  piece.hull.resize(hullCount);
  for (glm::vec3& point : piece.hull) {
    point = Point(at, low, high, step);
    at += 6;
  }
  return piece;
}

}  // namespace

// Eight bytes are looked up together per round and the last 0 to 7 singly: 20 bytes take two
// rounds and four single steps. Empty input gives 0.
uint32_t PiecePack::Checksum(std::span<const uint8_t> bytes) {
  // Eight tables, so that eight bytes are folded in at a time (a town's packs are read at once).
  static const auto tables = [] {
    // Table 0 holds the effect of a single byte. Each later table is the one before it carried
    // over one more zero byte, so table t gives the effect of a byte with t bytes after it. The
    // tables are built once, on the first call.
    std::array<std::array<uint32_t, 256>, 8> made{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      made[0][n] = c;
    }
    for (uint32_t n = 0; n < 256; ++n)
      for (std::size_t t = 1; t < 8; ++t) made[t][n] = made[0][made[t - 1][n] & 0xFF] ^ (made[t - 1][n] >> 8);
    return made;
  }();
  uint32_t crc = 0xFFFFFFFFu;
  const uint8_t* at = bytes.data();
  std::size_t left = bytes.size();
  for (; left >= 8; left -= 8, at += 8) {
    // The running value is mixed into the first four bytes. The first byte of the eight has seven
    // after it and so uses table 7, down to table 0 for the last.
    const uint32_t low = crc ^ Load32(at), high = Load32(at + 4);
    crc = tables[7][low & 0xFF] ^ tables[6][(low >> 8) & 0xFF] ^ tables[5][(low >> 16) & 0xFF] ^ tables[4][low >> 24] ^
          tables[3][high & 0xFF] ^ tables[2][(high >> 8) & 0xFF] ^ tables[1][(high >> 16) & 0xFF] ^ tables[0][high >> 24];
  }
  for (; left > 0; --left, ++at) crc = tables[0][(crc ^ *at) & 0xFF] ^ (crc >> 8);
  return crc ^ 0xFFFFFFFFu;
}

// Builds the whole file in memory, as the checksum sits in front of the bytes it covers.
std::vector<uint8_t> PiecePack::Encode() const {
  if (pieces.size() > UINT32_MAX) throw std::invalid_argument("too many pieces for one pack");
  Writer out;
  for (const char letter : kMagic) out.U8(static_cast<uint8_t>(letter));
  out.U16(kVersion);
  out.U16(0);
  out.U32(static_cast<uint32_t>(pieces.size()));
  out.U32(0);  // the checksum, once the rest is written
  for (std::size_t i = 0; i < pieces.size(); ++i) EncodePiece(pieces[i], i, out);
  // The span is taken after the last write, because the vector may move its storage whenever it
  // grows.
  const uint32_t crc = Checksum(std::span(out.bytes).subspan(kHeaderSize));
  // The checksum's slot follows the magic (4 bytes), version (2), zero (2) and piece count (4), so
  // it starts at byte 12. It is filled low byte first, as Decode reads it.
  for (int i = 0; i < 4; ++i) out.bytes[12 + i] = static_cast<uint8_t>(crc >> (8 * i));
  return std::move(out.bytes);
}

void PiecePack::Save(const std::filesystem::path& path) const {
  // Encoding comes before the file is opened: opening empties it, so a pack that is refused leaves
  // an existing file as it was.
  const std::vector<uint8_t> bytes = Encode();
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Flushing pushes out buffered bytes so that a late write error shows here. A failed open or
  // write has already marked the stream and ends in the same exception.
  if (!file.flush()) throw std::runtime_error("cannot write the piece pack " + path.string());
}

PiecePack PiecePack::Decode(std::span<const uint8_t> bytes, const std::string& file) {
  Reader in(bytes, file);
  // Tested before the length, so a short foreign file is called foreign rather than truncated.
  // With fewer than four bytes the Need below reports it.
  if (bytes.size() >= sizeof kMagic && std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    in.Fail("not a piece pack (it does not begin with \"RPCK\")");
  in.Need(kHeaderSize, [] { return std::string("the header"); });
  in.U32();
  const uint16_t version = in.U16();
  // The version is judged before the checksum, so a pack of another version is reported as that
  // and not as damaged.
  if (version != kVersion)
    in.Fail("version " + std::to_string(version) + " is not readable by this build (it reads version " +
            std::to_string(kVersion) + ")");
  if (in.U16() != 0) in.Fail("the header is damaged");
  const uint32_t pieceCount = in.U32();
  const uint32_t crc = in.U32();
  if (Checksum(bytes.subspan(kHeaderSize)) != crc) in.Fail("damaged: its checksum does not match its contents");
  // Every piece takes at least its fixed part, so a count past that is damage, not a big pack.
  in.Need(uint64_t{pieceCount} * kPieceHeaderSize, [&] { return std::to_string(pieceCount) + " pieces"; });

  PiecePack pack;
  // The reservation is bounded by the file's size, as the Need above asks for at least 36 bytes
  // for each piece.
  pack.pieces.reserve(pieceCount);
  for (uint32_t i = 0; i < pieceCount; ++i) pack.pieces.push_back(DecodePiece(in, i));
  // The piece count lies in the header, outside the checksum. A count that is too small shows up
  // here as bytes left over.
  if (in.Left() != 0) in.Fail("damaged: " + std::to_string(in.Left()) + " bytes after the last piece");
  return pack;
}

PiecePack PiecePack::Load(const std::filesystem::path& path, const std::string& file) {
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) throw ContentError(file + ": cannot be read (missing?)");
  // The size is tested before the buffer below is allocated from it.
  if (size > kLargestFile) throw ContentError(file + ": " + std::to_string(size) + " bytes, too large for a piece pack");
  std::ifstream stream(path, std::ios::binary);
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size));
  // The read fails if the file will not open or has become shorter since its size was taken. An
  // empty file passes and is reported by Decode as truncated.
  if (!stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw ContentError(file + ": cannot be read");
  return Decode(bytes, file);
}

}  // namespace rubble
