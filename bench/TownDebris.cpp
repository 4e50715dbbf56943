/*
 * Generates 50 packs of 40 small wall chunks, writes them with one material into a content folder
 * in the temp directory, and hands out engine settings rooted there. Each chunk's mesh and hull
 * are built from a number seed alone, so the same geometry comes out on every run. Piece names are
 * derived from the pack layout, so they resolve only against the folder the settings point to.
 */
#include "TownDebris.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/assets/PiecePack.h"

namespace rubble::bench {
namespace {

// Their product has to stay equal to kTownPieces in the header: 50 * 40 = 2000.
constexpr int kPacks = 50, kPiecesAPack = 40;

// A convex chunk of wall: a prism of 5 to 9 uneven sides, flat-shaded (30 to 54 vertices),
// coloured as wall outside and bare concrete where it broke, a lit window on some; its hull
// is its corners.
PiecePack::Piece DebrisPiece(uint32_t seed) {
  // Keeps the top 24 bits of the state and divides by 2^24, which a float holds exactly, so the
  // result is at least 0 and below 1. The side count below therefore stops at 9.
  auto random = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<float>(seed >> 8) / 16777216.0f;
  };
  const int sides = 5 + static_cast<int>(random() * 5);
  const float height = 0.2f + random() * 0.5f;
  std::vector<glm::vec3> ring;
  for (int i = 0; i < sides; ++i) {
    // The jitter is under half a slice, so corners stay in angular order: with 6 sides, corner 1
    // falls between 60 and 90 degrees.
    const float angle = 6.2831853f * (static_cast<float>(i) + random() * 0.5f) / static_cast<float>(sides);
    const float radius = 0.25f + random() * 0.3f;
    ring.emplace_back(std::cos(angle) * radius, 0, -std::sin(angle) * radius);
  }
  PiecePack::Piece piece;
  MeshData& mesh = piece.mesh;
  const glm::vec4 wall(0.78f, 0.72f, 0.64f, 0), inner(0.55f, 0.54f, 0.52f, 0), window(1, 0.85f, 0.45f, 1);
  // -1 matches no side, leaving the chunk without a window.
  const int lit = random() < 0.3f ? static_cast<int>(random() * static_cast<float>(sides)) : -1;
  auto add = [&](glm::vec3 position, glm::vec3 normal, glm::vec4 colour) {
    mesh.positions.push_back(position);
    mesh.normals.push_back(normal);
    mesh.colours.push_back(colour);
    return static_cast<uint32_t>(mesh.positions.size() - 1);
  };
  const glm::vec3 up(0, height / 2, 0);
  for (int i = 0; i < sides; ++i) {
    const glm::vec3 a = ring[static_cast<std::size_t>(i)], b = ring[static_cast<std::size_t>((i + 1) % sides)];
    const glm::vec3 normal = glm::normalize(glm::cross(b - a, glm::vec3(0, 1, 0)));
    const glm::vec4 colour = i == lit ? window : i % 2 ? wall : inner;
    const uint32_t first = add(a - up, normal, colour);
    add(b - up, normal, colour);
    add(b + up, normal, colour);
    add(a + up, normal, colour);
    // Triangles wind clockwise seen from outside, here and on both caps.
    mesh.indices.insert(mesh.indices.end(), {first, first + 2, first + 1, first, first + 3, first + 2});
  }
  for (const float facing : {1.0f, -1.0f}) {
    const uint32_t first = static_cast<uint32_t>(mesh.positions.size());
    for (const glm::vec3& corner : ring) add(corner + up * facing, {0, facing, 0}, inner);
    for (uint32_t i = 1; i + 1 < static_cast<uint32_t>(sides); ++i) {
      if (facing > 0) mesh.indices.insert(mesh.indices.end(), {first, first + i + 1, first + i});
      else mesh.indices.insert(mesh.indices.end(), {first, first + i, first + i + 1});
    }
  }
  for (const glm::vec3& corner : ring) {
    piece.hull.push_back(corner + up);
    piece.hull.push_back(corner - up);
  }
  return piece;
}

}  // namespace

EngineSettings TownSettings() {
  const auto root = std::filesystem::temp_directory_path() / "rubble-bench-town";
  // The static's initialiser runs on the first call only; later calls just fill in the settings.
  static const bool written = [&root] {
    std::filesystem::create_directories(root / "materials");
    std::filesystem::create_directories(root / "meshes" / "town");
    std::ofstream(root / "materials" / "plaster.json")
        << R"({"format": "rubble-material", "version": 1, "shader": "lit", "colour": "#ffffff"})";
    for (int pack = 0; pack < kPacks; ++pack) {
      PiecePack pieces;
      // The stride of 1000 exceeds the pack size, so no two pieces share a seed.
      for (int i = 0; i < kPiecesAPack; ++i) pieces.pieces.push_back(DebrisPiece(static_cast<uint32_t>(pack * 1000 + i)));
      pieces.Save(root / "meshes" / "town" / ("block" + std::to_string(pack) + ".rpk"));
    }
    return true;
  }();
  (void)written;
  EngineSettings settings;
  settings.contentRoot = root;
  return settings;
}

std::string TownPiece(int i) {
  // Piece 85 is "town/block2#5".
  return "town/block" + std::to_string(i / kPiecesAPack) + "#" + std::to_string(i % kPiecesAPack);
}

}  // namespace rubble::bench
