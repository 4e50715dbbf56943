// The fracture library: structures of convex parts broken into closed convex pieces that add up
// to the whole, keep their parts' looks and carry small colliders.

#include <gmock/gmock.h>

#include <LinearMath/btConvexHullComputer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "fracture/Fracture.h"
#include "fracture/IntactMesh.h"

namespace rubble::test {
namespace {

using namespace rubble::fracture;
using ::testing::HasSubstr;

// The looks all differ in colour, because the tests tell a wall face from a roof, a window or a
// cut face purely by the colour stored at its vertices. Two equal looks would let a mix-up pass
// unnoticed.
const Look kWall{{0.8f, 0.7f, 0.6f}, 0};
const Look kRoof{{0.5f, 0.1f, 0.1f}, 0};
const Look kWindow{{1.0f, 0.9f, 0.5f}, 0.8f};
const Look kBark{{0.35f, 0.25f, 0.15f}, 0};
const Look kLeaves{{0.2f, 0.5f, 0.2f}, 0};
const Look kInner{{0.4f, 0.4f, 0.45f}, 0};

// Gives just the eight corners and no faces, since a part is described as the convex hull of its
// points. Parts are solid unless the caller says otherwise; the windows pass false and so stay out
// of the solid volume.
ConvexPart Box(const std::string& name, glm::vec3 min, glm::vec3 max, Look look, bool solid = true) {
  ConvexPart part{name, {}, look, solid};
  // Bits 0, 1 and 2 of i choose max over min for x, y and z. For i = 5 (binary 101) the corner is
  // max.x, min.y, max.z.
  for (int i = 0; i < 8; ++i) part.points.emplace_back(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
  return part;
}

// A gable roof over x0..x1 and z0..z1, from its eaves at y0 to its ridge at y1 (volume: half
// the box).
ConvexPart Roof(float x0, float x1, float y0, float y1, float z0, float z1) {
  // The ridge runs along z, halfway between the eaves. For the plain house x goes from 0 to 8, so
  // the ridge is at x = 4, and the volume is half of 8 * 3 * 6, which is 72.
  const float ridge = (x0 + x1) / 2;
  return {"roof", {{x0, y0, z0}, {x1, y0, z0}, {ridge, y1, z0}, {x0, y0, z1}, {x1, y0, z1}, {ridge, y1, z1}}, kRoof};
}

// A prism of `sides` around the y axis, from y0 to y1 (volume: sides/2 r^2 sin(2 pi/sides) h).
ConvexPart Prism(const std::string& name, int sides, float radius, float y0, float y1, Look look) {
  // Each step of the loop adds one corner at y0 and one at y1 for the same angle, so six sides
  // give twelve points. The full turn is never repeated as a last step, which would double the
  // first corner.
  ConvexPart part{name, {}, look};
  for (int i = 0; i < sides; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    for (float y : {y0, y1}) part.points.emplace_back(radius * std::cos(a), y, radius * std::sin(a));
  }
  return part;
}

// The volume is a figure independent of the library, so that a fault shared by the fracture code
// and the mesh volume code can't hide itself. Changing a part's size means working this number out
// again.
struct Shape {
  const char* name;
  std::vector<ConvexPart> parts;
  double volume;  // of the solid parts, worked out by hand
};

// The order matters: other tests pick the house with windows as index 2 and the hollow house as
// index 5. New shapes belong at the end, unless those indices are changed too.
std::vector<Shape> Shapes() {
  const double pi = glm::pi<double>();
  Shape box{"box", {Box("block", {0, 0, 0}, {2, 1, 3}, kWall)}, 6};
  // The two wings touch at z = 3 without overlapping: 10 * 4 * 3 = 120 and 3 * 4 * 6 = 72. Their
  // different looks show whether pieces spanning the joint keep each wing's own colour.
  Shape l{"L of two boxes", {Box("long wing", {0, 0, 0}, {10, 4, 3}, kWall), Box("short wing", {0, 0, 3}, {3, 4, 9}, kRoof)},
          120 + 72};
  // Windows stand 5 cm proud of the walls and reach 5 cm into them.
  Shape house{"house with roof and windows",
              {Box("body", {0, 0, 0}, {8, 5, 6}, kWall), Roof(0, 8, 5, 8, 0, 6),
               Box("front window", {1, 1, -0.05f}, {2.5f, 2.5f, 0.05f}, kWindow, false),
               Box("side window", {7.95f, 2, 2}, {8.05f, 3.5f, 4}, kWindow, false),
               Box("upper window", {5, 3, -0.05f}, {6.5f, 4.5f, 0.05f}, kWindow, false)},
              240 + 72};
  Shape tower{"tall tower", {Box("tower", {-1.5f, 0, -1.5f}, {1.5f, 30, 1.5f}, kWall)}, 270};
  // A trunk up to 3 m, an octagonal cone of a crown on it.
  ConvexPart crown{"crown", {{0, 9, 0}}, kLeaves};
  // The ring of eight corners lies at y = 3, level with the trunk's top, and the apex at y = 9 is
  // already in the list. That makes a cone 6 high on an octagon of area 2 * sqrt(2) * 2.5^2, about
  // 17.7, so a volume of about 35.4.
  for (int i = 0; i < 8; ++i) {
    const float a = glm::two_pi<float>() * static_cast<float>(i) / 8;
    crown.points.emplace_back(2.5f * std::cos(a), 3, 2.5f * std::sin(a));
  }
  Shape tree{"tree of trunk and crown",
             {Prism("trunk", 6, 0.3f, 0, 3, kBark), crown},
             3 * 0.09 * std::sin(pi / 3) * 3 + 2 * std::sqrt(2.0) * 2.5 * 2.5 * 6 / 3};
  // Ten parts, thin walls round a hollow: a floor slab, four walls, a roof, a chimney, windows.
  // The chimney stands in the roof from y = 6: an overlap counts twice, so the pieces add up to
  // the parts' volumes each whole.
  Shape hollow{"hollow house of ten parts",
               {Box("floor", {0, 0, 0}, {9, 0.3f, 7}, kWall), Box("front wall", {0, 0.3f, 0}, {9, 5, 0.3f}, kWall),
                Box("back wall", {0, 0.3f, 6.7f}, {9, 5, 7}, kWall), Box("left wall", {0, 0.3f, 0.3f}, {0.3f, 5, 6.7f}, kWall),
                Box("right wall", {8.7f, 0.3f, 0.3f}, {9, 5, 6.7f}, kWall), Roof(0, 9, 5, 8, 0, 7),
                Box("chimney", {6, 6, 3}, {7, 9.5f, 4}, kWall), Box("window 1", {1, 1.5f, -0.05f}, {2.5f, 3, 0.35f}, kWindow, false),
                Box("window 2", {6, 1.5f, -0.05f}, {7.5f, 3, 0.35f}, kWindow, false),
                Box("door", {4, 0.3f, 6.65f}, {5, 2.5f, 7.05f}, kWindow, false)},
               9 * 0.3 * 7 + 2 * 9 * 4.7 * 0.3 + 2 * 0.3 * 4.7 * 6.4 + 9 * 3 * 7 / 2.0 + 1 * 3.5 * 1};
  return {box, l, house, tower, tree, hollow};
}

// Turns a position into something a map can order. Corners match by exact coordinates and not by
// index, because faces that meet at a corner may hold separate vertices there for their different
// normals.
std::array<float, 3> Key(glm::vec3 v) { return {v.x, v.y, v.z}; }

// The planes of a part's hull, found the slow way: every plane through three of its points that
// has all its points on one side.
std::vector<std::pair<glm::dvec3, double>> HullPlanes(const ConvexPart& part) {
  // The same plane may be listed several times: a box face has four corners, hence four triples,
  // so a box yields 24 entries for six faces. The repeats do no harm, as callers test points
  // against the whole list.
  std::vector<std::pair<glm::dvec3, double>> planes;
  const auto& p = part.points;
  for (std::size_t a = 0; a < p.size(); ++a)
    for (std::size_t b = a + 1; b < p.size(); ++b)
      for (std::size_t c = b + 1; c < p.size(); ++c) {
        glm::dvec3 n = glm::cross(glm::dvec3(p[b] - p[a]), glm::dvec3(p[c] - p[a]));
        // Three points on a line, or repeated points, give a cross product of about zero. They
        // define no plane, and normalising it would spread NaN into the results.
        if (glm::length(n) < 1e-9) continue;
        n = glm::normalize(n);
        // Both start at 0, the distance of p[a] itself, so after the loop they hold the farthest
        // reach of the points on either side of the plane.
        double above = 0, below = 0;
        for (const glm::vec3& q : p) {
          const double d = glm::dot(n, glm::dvec3(q - p[a]));
          above = std::max(above, d);
          below = std::min(below, d);
        }
        // Points on both sides mean the plane cuts through the part and is no face of the hull.
        if (above > 1e-6 && below < -1e-6) continue;
        // Turns the normal outwards, so that a point q is inside when dot(n, q) is at most the
        // offset. The offset on the next line has to be taken after this flip, or its sign would
        // be wrong.
        if (above > 1e-6) n = -n;
        planes.emplace_back(n, glm::dot(n, glm::dvec3(p[a])));
      }
  return planes;
}

// Adds up signed tetrahedra between the origin and the hull's triangles. The points must not be
// empty, since the address of the first is taken; the caller makes sure of at least four before it
// gets here. The two trailing zeros ask Bullet for no shrinking, which would reduce the volume.
double HullVolume(const std::vector<glm::vec3>& points) {
  btConvexHullComputer hull;
  hull.compute(&points[0].x, static_cast<int>(sizeof(glm::vec3)), static_cast<int>(points.size()), 0, 0);
  double volume = 0;
  for (int f = 0; f < hull.faces.size(); ++f) {
    const btConvexHullComputer::Edge* first = &hull.edges[hull.faces[f]];
    const btVector3& a = hull.vertices[first->getSourceVertex()];
    // Splits the face into a fan around its first corner and stops at the edge that leads back
    // there. A face a, b, c, d gives the triangles a-b-c and a-c-d.
    for (const btConvexHullComputer::Edge* e = first->getNextEdgeOfFace(); e->getTargetVertex() != first->getSourceVertex();
         e = e->getNextEdgeOfFace()) {
      const btVector3& b = hull.vertices[e->getSourceVertex()];
      const btVector3& c = hull.vertices[e->getTargetVertex()];
      volume += static_cast<double>(a.dot(b.cross(c))) / 6.0;
    }
  }
  // The sign of the sum depends on which way the faces wind, and just the size matters here.
  return std::abs(volume);
}

// One fragment's triangles as a mesh of their own.
MeshData FragmentMesh(const MeshData& mesh, const Fragment& fragment) {
  // Keeps the whole vertex list and swaps in the fragment's index range alone, so the indices stay
  // valid without renumbering.
  MeshData part = mesh;
  part.indices.assign(mesh.indices.begin() + fragment.firstIndex,
                      mesh.indices.begin() + fragment.firstIndex + fragment.indexCount);
  return part;
}

// Whether a fragment is closed (each directed edge once, and its reverse once) and convex
// (every corner on or behind every triangle's plane); "" when it is.
std::string ClosedConvexProblem(const MeshData& mesh, const Fragment& fragment, float tolerance) {
  // Counts directed edges by position. Neighbouring triangles of a closed, consistently wound
  // surface run along their common edge in opposite directions: a-b-c and c-b-d use b to c and c
  // to b once each. A hole leaves an edge without its reverse, and a flipped triangle makes one
  // count 2.
  std::map<std::pair<std::array<float, 3>, std::array<float, 3>>, int> edges;
  const std::size_t end = fragment.firstIndex + fragment.indexCount;
  for (std::size_t i = fragment.firstIndex; i < end; i += 3)
    for (std::size_t k = 0; k < 3; ++k)
      ++edges[{Key(mesh.positions[mesh.indices[i + k]]), Key(mesh.positions[mesh.indices[i + (k + 1) % 3]])}];
  for (const auto& [edge, count] : edges) {
    const auto reverse = edges.find({edge.second, edge.first});
    if (count != 1 || reverse == edges.end() || reverse->second != 1) return "an edge is not shared by exactly two triangles";
  }
  for (std::size_t i = fragment.firstIndex; i < end; i += 3) {
    const glm::vec3 a = mesh.positions[mesh.indices[i]];
    const glm::vec3 normal = mesh.normals[mesh.indices[i]];
    const glm::vec3 facing = glm::cross(mesh.positions[mesh.indices[i + 1]] - a, mesh.positions[mesh.indices[i + 2]] - a);
    // Slivers whose cross product is shorter than the squared tolerance are let through, because
    // rounding decides which way they face. For larger triangles the winding has to agree with the
    // stored normal.
    if (glm::length(facing) > tolerance * tolerance && glm::dot(facing, normal) <= 0) return "a triangle winds inwards";
    // Compares each corner of the fragment with this face, so the work grows with the square of
    // the index count. That is affordable because fragments are small convex solids.
    for (std::size_t j = fragment.firstIndex; j < end; ++j)
      if (glm::dot(normal, mesh.positions[mesh.indices[j]] - a) > tolerance) return "a corner lies outside a face";
  }
  return {};
}

// Compares raw bytes and not values within a tolerance, so the tiniest difference in a calculation
// or in the order of vertices counts as a difference. Fragments are compared by part and index
// range.
bool SameBits(const std::vector<Piece>& a, const std::vector<Piece>& b) {
  auto same = [](const auto& x, const auto& y) {
    // The empty check comes before memcmp because an empty vector may return a null data pointer,
    // which memcmp must not be given even for zero bytes.
    return x.size() == y.size() && (x.empty() || std::memcmp(x.data(), y.data(), x.size() * sizeof(x[0])) == 0);
  };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const Piece& p = a[i];
    const Piece& q = b[i];
    if (std::memcmp(&p.centre, &q.centre, sizeof(p.centre)) != 0 || std::memcmp(&p.volume, &q.volume, sizeof(float)) != 0 ||
        !same(p.mesh.positions, q.mesh.positions) || !same(p.mesh.normals, q.mesh.normals) ||
        !same(p.mesh.uvs, q.mesh.uvs) || !same(p.mesh.colours, q.mesh.colours) || !same(p.mesh.indices, q.mesh.indices) ||
        !same(p.hull, q.hull) || p.fragments.size() != q.fragments.size())
      return false;
    for (std::size_t f = 0; f < p.fragments.size(); ++f)
      if (p.fragments[f].part != q.fragments[f].part || p.fragments[f].firstIndex != q.fragments[f].firstIndex ||
          p.fragments[f].indexCount != q.fragments[f].indexCount)
        return false;
  }
  return true;
}

// The glow travels in the fourth component of the vertex colour. The comparison is exact, so a
// look has to reach the mesh unblended and unrounded.
bool HasLook(const MeshData& mesh, uint32_t vertex, const Look& look) {
  return mesh.colours[vertex] == glm::vec4(look.colour, look.glow);
}

// Breaks each shape into 1, 6, 16 and 40 pieces and checks from the inside out: fragments, then
// the piece's volume, centre and collider, then the sums over the shape. Checks that later steps
// index or divide by are ASSERTs, which end the test; the rest are EXPECTs, so one run reports as
// much as possible.
TEST(FractureTest, PiecesAreClosedConvexAndAddUpToTheWholeKeepingTheirLooks) {
  double worstHullShare = 1, hullShareSum = 0;
  int hullShareCount = 0;
  for (const Shape& shape : Shapes()) {
    glm::vec3 min = shape.parts.front().points.front(), max = min;
    for (const ConvexPart& part : shape.parts)
      for (const glm::vec3& p : part.points) {
        min = glm::min(min, p);
        max = glm::max(max, p);
      }
    // Scales with the shape's diagonal, as float rounding grows with the coordinates. The tower's
    // diagonal is about 30.3, which allows about 0.0003.
    const float tolerance = 1e-5f * glm::distance(min, max);
    // Indexed like shape.parts, so a fragment's part number finds its planes. They are worked out
    // once per shape, because trying all triples of points again for each piece count would be
    // wasteful.
    std::vector<std::vector<std::pair<glm::dvec3, double>>> planes;
    for (const ConvexPart& part : shape.parts) planes.push_back(HullPlanes(part));

    for (const int count : {1, 6, 16, 40}) {
      SCOPED_TRACE(std::string(shape.name) + ", " + std::to_string(count) + " pieces");
      FractureSettings settings;
      settings.pieces = count;
      settings.seed = 1234;
      settings.inner = kInner;
      const std::vector<Piece> pieces = Fracture(shape.parts, settings);
      EXPECT_EQ(pieces.size(), static_cast<std::size_t>(count));

      double total = 0;
      std::vector<double> decoration(shape.parts.size(), 0);
      int innerTriangles = 0;
      for (std::size_t n = 0; n < pieces.size(); ++n) {
        const Piece& piece = pieces[n];
        SCOPED_TRACE("piece " + std::to_string(n));
        ASSERT_EQ(piece.mesh.Problem(), "");
        ASSERT_EQ(piece.mesh.normals.size(), piece.mesh.positions.size());
        ASSERT_EQ(piece.mesh.colours.size(), piece.mesh.positions.size());
        ASSERT_FALSE(piece.fragments.empty());

        // The fragments cover the mesh, one after the other, each a closed convex solid.
        uint32_t next = 0;
        // Volume and moment gather solid fragments alone, since the piece's own volume and centre
        // are compared with these sums and decorations must not shift them.
        double solid = 0;
        glm::dvec3 moment(0);
        for (const Fragment& fragment : piece.fragments) {
          const ConvexPart& part = shape.parts[fragment.part];
          SCOPED_TRACE(part.name);
          // Each fragment has to start where the one before ended. Together with the comparison of
          // next with the index count after the loop, this rules out gaps, overlaps and triangles
          // that belong to no fragment.
          ASSERT_EQ(fragment.firstIndex, next);
          next += fragment.indexCount;
          EXPECT_EQ(fragment.solid, part.solid);
          EXPECT_EQ(ClosedConvexProblem(piece.mesh, fragment, tolerance), "");
          glm::vec3 centroid;
          const float volume = FragmentMesh(piece.mesh, fragment).Volume(&centroid);
          EXPECT_GT(volume, 0);
          EXPECT_NEAR(volume, fragment.volume, 1e-4f * fragment.volume);
          if (fragment.solid) {
            solid += volume;
            moment += glm::dvec3(centroid) * static_cast<double>(volume);
          } else {
            decoration[fragment.part] += volume;
          }

          // Every corner lies in its part, inside the structure's bounds; a face on the part's
          // hull has the part's look, any other face was made by a cut and has the inner one.
          for (uint32_t i = fragment.firstIndex; i < fragment.firstIndex + fragment.indexCount; i += 3) {
            const uint32_t v[3] = {piece.mesh.indices[i], piece.mesh.indices[i + 1], piece.mesh.indices[i + 2]};
            bool outer = false;
            for (const auto& [normal, offset] : planes[fragment.part]) {
              // A face counts as outer when its normal is within about 2.6 degrees of the plane's
              // and its three corners lie on that plane. The normal check keeps out faces turned
              // the other way and thin triangles that merely lie close to it.
              bool onPlane = glm::dot(glm::vec3(normal), piece.mesh.normals[v[0]]) > 0.999f;
              for (uint32_t k : v)
                onPlane = onPlane &&
                          std::abs(glm::dot(normal, glm::dvec3(piece.mesh.positions[k] + piece.centre)) - offset) < tolerance;
              outer = outer || onPlane;
            }
            innerTriangles += outer ? 0 : 1;
            for (uint32_t k : v) {
              // Mesh positions are relative to the piece's centre, so the centre is added back
              // before comparing with the structure's coordinates.
              const glm::vec3 p = piece.mesh.positions[k] + piece.centre;
              ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, min - tolerance)) &&
                          glm::all(glm::lessThanEqual(p, max + tolerance)));
              for (const auto& [normal, offset] : planes[fragment.part])
                ASSERT_LT(glm::dot(normal, glm::dvec3(p)) - offset, tolerance) << "a corner outside its part";
              EXPECT_TRUE(HasLook(piece.mesh, k, outer ? part.look : kInner)) << (outer ? "outer" : "inner") << " face";
            }
          }
        }
        EXPECT_EQ(next, piece.mesh.indices.size());
        EXPECT_NEAR(piece.volume, solid, 1e-4 * solid);
        // Since positions are relative to the centre, the solid fragments' centroid should come
        // out at the origin. A piece with no solid volume would divide zero by zero, and the
        // resulting NaN fails the comparison.
        EXPECT_LT(glm::length(moment / solid), tolerance) << "the centre is not the solid's centroid";
        total += solid;

        // The collider: a few of the piece's own solid corners, holding most of its volume.
        ASSERT_GE(piece.hull.size(), 4u);
        EXPECT_LE(piece.hull.size(), static_cast<std::size_t>(settings.maxHullPoints));
        // Hull points must equal a mesh corner exactly, so the collider has to reuse corners and
        // not compute new ones. Corners of decorations don't count: the solid flag in the inner
        // loop's condition skips such fragments at once.
        for (const glm::vec3& h : piece.hull) {
          bool corner = false;
          for (const Fragment& fragment : piece.fragments)
            for (uint32_t i = fragment.firstIndex; fragment.solid && i < fragment.firstIndex + fragment.indexCount; ++i)
              corner = corner || piece.mesh.positions[piece.mesh.indices[i]] == h;
          EXPECT_TRUE(corner) << "a hull point that is no corner of the piece";
        }
        const double share = HullVolume(piece.hull) / solid;
        const int solids = static_cast<int>(
            std::count_if(piece.fragments.begin(), piece.fragments.end(), [](const Fragment& f) { return f.solid; }));
        EXPECT_GE(share, 0.8);
        // The upper limit holds for a single convex solid, whose hull can't exceed it. With
        // several solids the hull also spans the space between them, as in the corner of the L, so
        // its share may rightly pass 1 and would distort the average.
        if (solids == 1) {
          EXPECT_LE(share, 1 + 1e-4);
          worstHullShare = std::min(worstHullShare, share);
          hullShareSum += share;
          ++hullShareCount;
        }
      }
      EXPECT_NEAR(total, shape.volume, 0.01 * shape.volume);
      EXPECT_NEAR(total, shape.volume, 1e-4 * shape.volume) << "far closer than 1% is the norm";
      if (count == 1) {
        // An unbroken structure has no cut faces, even with many parts: where two parts touch,
        // each face still lies on its own part's hull and so keeps that part's look.
        EXPECT_EQ(innerTriangles, 0);
      } else {
        EXPECT_GT(innerTriangles, 0);
      }

      // Each decoration is shared out whole among the pieces that reach it, and no further
      // (its bits lie in it, checked above).
      for (std::size_t part = 0; part < shape.parts.size(); ++part)
        if (!shape.parts[part].solid) {
          // The part's intact mesh supplies the reference volume, since a shape's volume figure
          // leaves decorations out.
          const double whole = IntactMesh({shape.parts[part]}).Volume();
          EXPECT_NEAR(decoration[part], whole, 1e-3 * whole) << shape.parts[part].name;
        }
    }
  }
  std::printf("[ collider ] hulls of up to 12 points keep %.1f%% of a single-part piece on average, %.1f%% at worst\n",
              100 * hullShareSum / hullShareCount, 100 * worstHullShare);
}

TEST(FractureTest, TheSameSeedGivesTheSamePiecesAndAnotherSeedOthers) {
  const Shape house = Shapes()[2];
  FractureSettings settings;
  settings.pieces = 16;
  settings.seed = 99;
  const std::vector<Piece> first = Fracture(house.parts, settings);
  EXPECT_TRUE(SameBits(first, Fracture(house.parts, settings)));
  // Changes the seed and nothing else, so any difference from the first run comes from it.
  settings.seed = 100;
  const std::vector<Piece> other = Fracture(house.parts, settings);
  EXPECT_FALSE(SameBits(first, other));
  // Not merely reordered: the other seed puts its pieces elsewhere.
  int moved = 0;
  for (const Piece& p : other) {
    // Starts above any real distance and shrinks to the closest centre in the first set. A piece
    // counts as moved when no old centre is within 0.01 of it, whatever its position in the list;
    // more than 8 of the 16 must have moved.
    float nearest = 1e30f;
    for (const Piece& q : first) nearest = std::min(nearest, glm::distance(p.centre, q.centre));
    moved += nearest > 0.01f ? 1 : 0;
  }
  EXPECT_GT(moved, 8);
}

// Uses the ten-part hollow house, whose pieces can hold several fragments and so offer plenty of
// corners to choose from. Four is the smallest limit tried, as fewer points enclose no volume.
TEST(FractureTest, CollidersKeepToTheirPointLimit) {
  const Shape house = Shapes()[5];
  for (const int limit : {4, 6, 8, 32}) {
    FractureSettings settings;
    settings.pieces = 20;
    settings.maxHullPoints = limit;
    std::size_t most = 0;
    for (const Piece& piece : Fracture(house.parts, settings)) {
      ASSERT_GE(piece.hull.size(), 4u);
      EXPECT_LE(piece.hull.size(), static_cast<std::size_t>(limit));
      most = std::max(most, piece.hull.size());
    }
    // The limit is reached where the pieces have the corners for it.
    if (limit <= 8) {
      // Without this a collider that always stopped at four points would pass. At 32 only the
      // upper bound is checked, because pieces need not have that many useful corners.
      EXPECT_EQ(most, static_cast<std::size_t>(limit));
    }
  }
}

TEST(FractureTest, TheIntactMeshIsEveryPartWholeInItsLook) {
  const Shape house = Shapes()[2];
  const MeshData mesh = IntactMesh(house.parts);
  ASSERT_EQ(mesh.Problem(), "");
  ASSERT_EQ(mesh.colours.size(), mesh.positions.size());
  // Triangles by look: the body's six faces, the roof's five, each window's six.
  int wall = 0, roof = 0, window = 0;
  for (std::size_t i = 0; i < mesh.indices.size(); i += 3) {
    // The first corner stands for the whole triangle, which works because a face has one look
    // throughout.
    const uint32_t v = mesh.indices[i];
    wall += HasLook(mesh, v, kWall) ? 1 : 0;
    roof += HasLook(mesh, v, kRoof) ? 1 : 0;
    window += HasLook(mesh, v, kWindow) ? 1 : 0;
  }
  // Six rectangles of two triangles each make 12; the three windows make 3 * 12 = 36. Hidden faces
  // count as well, such as the body's top under the roof, because parts are not merged.
  EXPECT_EQ(wall, 12);
  EXPECT_EQ(roof, 8);  // two triangles, three rectangles
  EXPECT_EQ(window, 36);
  // The intact mesh includes the windows, which house.volume leaves out: two of 0.225 and one of
  // 0.3 add 0.75 to 312. The tolerance of about 0.003 is far smaller than any one window, so a
  // missing one would show.
  const double windows = 1.5 * 1.5 * 0.1 * 2 + 0.1 * 1.5 * 2;
  EXPECT_NEAR(mesh.Volume(), house.volume + windows, 1e-5 * house.volume);
}

// Each case holds one bad part or setting and a piece of the message it must produce. Matching a
// substring leaves the rest of the wording free, while the part's number and name, or the
// setting's name, stay fixed.
TEST(FractureTest, RefusesWhatItCannotBreakNamingThePartOrSetting) {
  const ConvexPart body = Box("body", {0, 0, 0}, {4, 3, 4}, kWall);
  // Puts a valid body first, so the bad part is number 1. A message that always named part 0 would
  // fail.
  auto withPoints = [&](std::vector<glm::vec3> points) {
    ConvexPart roof{"roof", std::move(points), kRoof};
    return std::vector<ConvexPart>{body, roof};
  };
  const float nan = std::nanf(""), inf = INFINITY;
  // Starts from the default settings and applies one change, so a refusal can be traced to that
  // field alone.
  auto settingsWith = [](auto change) {
    FractureSettings settings;
    change(settings);
    return settings;
  };
  ConvexPart glowing = Box("window", {1, 1, -0.1f}, {2, 2, 0.1f}, {{1, 1, 1}, 2}, false);
  ConvexPart dark = Box("shutter", {1, 1, -0.1f}, {2, 2, 0.1f}, {{nan, 0, 0}, 0}, false);
  struct Case {
    const char* what;
    std::vector<ConvexPart> parts;
    FractureSettings settings;
    const char* message;
  };
  const std::vector<Case> cases = {
      {"three points", withPoints({{0, 3, 0}, {4, 3, 0}, {2, 5, 0}}), {}, "part 1 \"roof\": 3 points, but a convex part needs at least 4"},
      {"no points", withPoints({}), {}, "part 1 \"roof\": 0 points"},
      {"flat", withPoints({{0, 3, 0}, {4, 3, 0}, {4, 3, 4}, {0, 3, 4}, {2, 3, 2}}), {}, "part 1 \"roof\": its points span no volume"},
      {"flat on the slant", withPoints({{0, 0, 0}, {1, 1, 0}, {0, 0, 1}, {1, 1, 1}}), {}, "part 1 \"roof\": its points span no volume"},
      {"on a line", withPoints({{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 3, 3}}), {}, "part 1 \"roof\": its points span no volume"},
      {"one point", withPoints({{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}), {}, "part 1 \"roof\": its points span no volume"},
      {"not a number", withPoints({{0, 3, 0}, {4, 3, 0}, {2, nan, 2}, {0, 3, 4}}), {}, "part 1 \"roof\": point 2 is not a finite number"},
      {"infinite", withPoints({{0, 3, 0}, {inf, 3, 0}, {2, 5, 2}, {0, 3, 4}}), {}, "part 1 \"roof\": point 1 is not a finite number"},
      {"unnamed", {ConvexPart{"", {{0, 0, 0}}, kWall}}, {}, "part 0: 1 points"},
      {"glow beyond 1", {body, glowing}, {}, "part 1 \"window\": the glow must be a number from 0 to 1"},
      {"colour not a number", {body, dark}, {}, "part 1 \"shutter\": the colour must be three numbers from 0 to 1"},
      {"no solid part", {Box("window", {1, 1, -0.1f}, {2, 2, 0.1f}, kWindow, false)}, {}, "no part is solid"},
      {"no part at all", {}, {}, "no part is solid"},
      {"no pieces", {body}, settingsWith([](FractureSettings& s) { s.pieces = 0; }), "pieces is 0, but must be 1 to 4096"},
      {"negative pieces", {body}, settingsWith([](FractureSettings& s) { s.pieces = -3; }), "pieces is -3"},
      {"too many pieces", {body}, settingsWith([](FractureSettings& s) { s.pieces = 5000; }), "pieces is 5000"},
      {"a collider of 3 points", {body}, settingsWith([](FractureSettings& s) { s.maxHullPoints = 3; }),
       "maxHullPoints is 3, but a collider needs at least 4 points"},
      {"inner glow", {body}, settingsWith([](FractureSettings& s) { s.inner.glow = -1; }), "the inner look: the glow"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Fracture(c.parts, c.settings);
      // Reached when Fracture returns normally. Without it, input that is wrongly accepted would
      // pass, as the catch block would never run.
      ADD_FAILURE() << "not refused";
    } catch (const FractureError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.message));
    }
  }
  // The intact model refuses the same parts in the same words.
  try {
    IntactMesh(withPoints({{0, 3, 0}, {4, 3, 0}, {4, 3, 4}, {0, 3, 4}}));
    ADD_FAILURE() << "not refused";
  } catch (const FractureError& error) {
    EXPECT_THAT(error.what(), HasSubstr("part 1 \"roof\": its points span no volume"));
  }
}

}  // namespace
}  // namespace rubble::test
