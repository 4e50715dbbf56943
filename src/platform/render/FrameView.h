#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Material.h"
#include "platform/render/MergedGeometry.h"

namespace rubble {

class World;
class ParticleSystem;
struct MeshData;

/// What one draw call draws with one material: instances of one mesh (`count` model matrices
/// from `firstInstance` in FrameView::instances), or, when `mesh` is null, a chunk of merged
/// geometry (`count` pieces from `firstInstance` in FrameView::merged, whose vertices and
/// indices the chunk's ranges give).
struct DrawBatch {
  const MeshData* mesh = nullptr;
  const Material* material = nullptr;
  uint32_t firstInstance = 0;
  uint32_t count = 0;
  bool castShadows = true;
  float distance = 0;  // from the eye to the nearest instance, for ordering see-through batches
  uint32_t chunk = 0;  // of FrameView::merged, for a merged batch

  /// Whether it draws merged geometry rather than instances of a mesh.
  bool IsMerged() const { return mesh == nullptr; }
};

/// A point light as the renderer needs it.
struct PointLightView {
  glm::vec3 position;
  glm::vec3 colour;  // colour times intensity
  float range;
};

/// A live particle system and the matrix from its particles' space to the world.
struct ParticleView {
  const ParticleSystem* system = nullptr;
  glm::mat4 toWorld{1};
  float distance = 0;
};

/// Everything one frame of the 3D scene draws, gathered from the engine without any GPU work,
/// so it can be built and checked headless. The lists keep their memory from frame to frame.
struct FrameView {
  /// The most point lights a frame lights with; the nearest to the eye win.
  static constexpr int kMaxPointLights = 8;

  bool hasCamera = false;
  glm::mat4 view{1};
  glm::mat4 projection{1};
  glm::vec3 eye{0, 0, 0};
  glm::vec3 forward{0, 0, 1};
  float nearClip = 0.3f;
  float farClip = 1000;
  float fieldOfView = 60;
  glm::vec2 screen{1280, 720};

  const Material* sky = nullptr;  // a sky material, or nullptr for a plain backdrop

  bool hasSun = false;
  glm::vec3 towardSun{0, 1, 0};  // unit vector from the scene toward the sun
  glm::vec3 sunColour{0, 0, 0};  // colour times intensity
  bool sunShadows = false;
  glm::mat4 sunViewProjection{1};  // world to the sun's shadow map, when the sun casts shadows

  std::vector<PointLightView> pointLights;
  std::vector<glm::mat4> instances;
  std::vector<DrawBatch> opaque;       // instanced by material, then mesh; then merged chunks
  std::vector<DrawBatch> transparent;  // far to near
  std::vector<DrawBatch> shadowsOnly;  // casters outside the view whose shadows may fall in it
  std::vector<ParticleView> particles; // far to near
  uint32_t culled = 0;                 // renderers outside the view this frame
  /// The small meshes that draw merged (see FrameGatherer), kept from frame to frame so that
  /// only what moved is written again.
  MergedGeometry merged;
};

/// Fills a FrameView from the engine's running scene: the main camera's view, the sky, the
/// sun (the first live directional light), the nearest point lights, the mesh renderers in view
/// grouped into batches, and the live particle systems.
///
/// Renderers of one mesh and material share an instanced batch. Renderers of small opaque
/// meshes (debris and the buildings it comes from: many meshes, each used once or a few times)
/// would cost a draw call each that way, so a material's small meshes are merged instead (FrameView::merged): a chunk of
/// them is one draw call, culled as a whole, and only the pieces that moved are written again.
/// A mesh is small up to kMergeVertices vertices; one that kInstanceRun renderers or more
/// share stays instanced, and so do a material's small meshes when fewer than kMergeCount
/// renderers have them (a few draw calls cost less than merging).
class FrameGatherer {
public:
  static constexpr std::size_t kMergeVertices = 4096;
  static constexpr std::size_t kInstanceRun = 8;
  static constexpr std::size_t kMergeCount = 8;

  void Gather(World& world, FrameView& frame);

  /// Whether small meshes are merged (on by default); off, every mesh is an instanced batch,
  /// which is what merging is measured against.
  bool mergeSmallMeshes = true;

private:
  // What sorts renderers into batches; the matrices stay put in models_ while keys move.
  struct Key {
    const Material* material;
    const MeshData* mesh;
    uint32_t model;
    bool castShadows;
    bool shadowOnly;
    float distance;  // from the eye
  };
  // A renderer that might merge: what sorts it, and where its piece waits in pieces_.
  struct Candidate {
    const Material* material;
    const MeshData* mesh;
    bool castShadows;
    uint32_t piece;
  };
  std::vector<Key> keys_;
  std::vector<glm::mat4> models_;
  std::vector<Candidate> candidates_;
  std::vector<MergedPiece> pieces_;
  std::vector<MergedPiece> merging_;
};

}  // namespace rubble
