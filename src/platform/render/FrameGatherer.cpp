#include "platform/render/FrameView.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/assets/MaterialLibrary.h"
#include "platform/assets/Mesh.h"
#include "platform/core/Screen.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderScene.h"
#include "platform/render/SunShadow.h"

namespace rubble {
namespace {

// The view looks along the camera's forward axis with its right and up axes as x and y, and a
// projection that maps distances in front of the camera to depth, as Camera's screen mapping.
glm::mat4 ViewOf(const Transform& camera) {
  const glm::vec3 right = camera.Right(), up = camera.Up(), forward = camera.Forward(), eye = camera.Position();
  glm::mat4 view(1);
  view[0] = {right.x, up.x, forward.x, 0};
  view[1] = {right.y, up.y, forward.y, 0};
  view[2] = {right.z, up.z, forward.z, 0};
  view[3] = {-glm::dot(right, eye), -glm::dot(up, eye), -glm::dot(forward, eye), 1};
  return view;
}

// The largest stretch of a model matrix along any of its axes, which scales a bounding radius.
float LargestScale(const glm::mat4& model) {
  return std::sqrt(std::max({glm::dot(glm::vec3(model[0]), glm::vec3(model[0])),
                             glm::dot(glm::vec3(model[1]), glm::vec3(model[1])),
                             glm::dot(glm::vec3(model[2]), glm::vec3(model[2]))}));
}

// Bounding sphere of a mesh (its box's centre and half-diagonal) under a model matrix.
bool InView(const glm::mat4& viewProjection, const glm::mat4& model, const glm::vec3& centre, float radius) {
  const glm::vec4 clip = viewProjection * (model * glm::vec4(centre, 1));
  const float scale = LargestScale(model);
  // Widening by the radius in clip units is conservative enough for culling whole objects.
  const float r = radius * scale * 2.5f;
  return clip.w > -r && clip.x >= -clip.w - r && clip.x <= clip.w + r && clip.y >= -clip.w - r && clip.y <= clip.w + r;
}

// Whether a renderer's bounds reach into the square the sun's shadow map covers.
bool InSunShadow(const glm::mat4& sunViewProjection, const glm::mat4& model, const glm::vec3& centre, float radius) {
  const glm::vec4 clip = sunViewProjection * (model * glm::vec4(centre, 1));
  const float scale = LargestScale(model);
  // The map is orthographic: world units become clip units at 2 / span.
  const float r = radius * scale * 2 / kSunShadowSpan;
  return std::abs(clip.x) <= 1 + r && std::abs(clip.y) <= 1 + r;
}

// Whether a box in the world reaches into the space a view-projection sees, tested against the
// planes of its sides (and, unless `sidesOnly`, its near and far planes); for a box as large
// as a chunk of merged geometry this is much tighter than a widened sphere.
bool BoxInView(const glm::mat4& viewProjection, const glm::vec3& low, const glm::vec3& high, bool sidesOnly) {
  const glm::vec4 x(viewProjection[0][0], viewProjection[1][0], viewProjection[2][0], viewProjection[3][0]);
  const glm::vec4 y(viewProjection[0][1], viewProjection[1][1], viewProjection[2][1], viewProjection[3][1]);
  const glm::vec4 z(viewProjection[0][2], viewProjection[1][2], viewProjection[2][2], viewProjection[3][2]);
  const glm::vec4 w(viewProjection[0][3], viewProjection[1][3], viewProjection[2][3], viewProjection[3][3]);
  const glm::vec4 planes[6] = {w + x, w - x, w + y, w - y, w + z, w - z};
  for (int i = 0; i < (sidesOnly ? 4 : 6); ++i) {
    const glm::vec4& plane = planes[i];
    // The box's corner furthest along the plane's normal is in front of it when any corner is.
    const glm::vec3 corner(plane.x >= 0 ? high.x : low.x, plane.y >= 0 ? high.y : low.y, plane.z >= 0 ? high.z : low.z);
    if (glm::dot(glm::vec3(plane), corner) + plane.w < 0) return false;
  }
  return true;
}

}  // namespace

void FrameGatherer::Gather(World& world, FrameView& frame) {
  const ServiceRegistry& services = world.Services();
  RenderScene& scene = services.Get<RenderScene>();
  frame.screen = services.Get<Screen>().Size();
  frame.pointLights.clear();
  frame.instances.clear();
  frame.opaque.clear();
  frame.transparent.clear();
  frame.shadowsOnly.clear();
  frame.particles.clear();
  frame.culled = 0;
  keys_.clear();
  models_.clear();

  const Camera* camera = Camera::Main(world);
  frame.hasCamera = camera != nullptr;
  if (camera) {
    const Transform& transform = camera->OwnerTransform();
    frame.eye = transform.Position();
    frame.forward = transform.Forward();
    frame.nearClip = camera->nearClip;
    frame.farClip = camera->farClip;
    frame.fieldOfView = camera->fieldOfView;
    frame.view = ViewOf(transform);
    frame.projection =
        glm::perspectiveLH_NO(glm::radians(camera->fieldOfView), camera->Aspect(), camera->nearClip, camera->farClip);
  }

  const Material& sky = services.Get<MaterialLibrary>().Get(scene.Sky());
  frame.sky = scene.Sky().IsEmpty() || sky.shader != MaterialShader::Sky ? nullptr : &sky;

  // The sun is the first live directional light; point lights are kept nearest first.
  frame.hasSun = false;
  for (const Light* light : scene.Lights()) {
    const glm::vec3 colour = glm::vec3(light->colour) * light->intensity;
    if (light->type == LightType::Directional) {
      if (frame.hasSun) continue;
      frame.hasSun = true;
      frame.towardSun = -light->OwnerTransform().Forward();
      frame.sunColour = colour;
      frame.sunShadows = light->shadows;
    } else if (light->intensity > 0 && light->range > 0) {
      frame.pointLights.push_back({light->OwnerTransform().Position(), colour, light->range});
    }
  }
  if (frame.pointLights.size() > FrameView::kMaxPointLights) {
    std::partial_sort(frame.pointLights.begin(), frame.pointLights.begin() + FrameView::kMaxPointLights,
                      frame.pointLights.end(), [&](const PointLightView& a, const PointLightView& b) {
                        return glm::distance(a.position, frame.eye) - a.range < glm::distance(b.position, frame.eye) - b.range;
                      });
    frame.pointLights.resize(FrameView::kMaxPointLights);
  }
  const bool sunShadows = frame.hasCamera && frame.hasSun && frame.sunShadows;
  if (sunShadows) frame.sunViewProjection = SunViewProjection(frame);

  // Renderers in view, then grouped: one batch per material and mesh, or merged.
  const glm::mat4 viewProjection = frame.projection * frame.view;
  auto place = [&](const Material& material, const MeshData* mesh, const glm::mat4& model, bool castShadows,
                   glm::vec3 centre, float radius) {
    bool shadowOnly = false;
    if (frame.hasCamera && !InView(viewProjection, model, centre, radius)) {
      ++frame.culled;
      // Out of sight, its shadow may still fall in view.
      shadowOnly = sunShadows && castShadows && material.blend == BlendMode::Opaque &&
                   InSunShadow(frame.sunViewProjection, model, centre, radius);
      if (!shadowOnly) return;
    }
    keys_.push_back({&material, mesh, static_cast<uint32_t>(models_.size()), castShadows, shadowOnly,
                     glm::distance(glm::vec3(model[3]), frame.eye)});
    models_.push_back(model);
  };
  candidates_.clear();
  pieces_.clear();
  merging_.clear();
  for (MeshRenderer* renderer : scene.Renderers()) {
    const MeshData* mesh = renderer->ResolvedMesh();
    if (!mesh || mesh->indices.empty()) continue;
    const glm::mat4 model = renderer->MeshToWorld();
    const Material& material = renderer->ResolvedMaterial();
    if (mergeSmallMeshes && material.blend == BlendMode::Opaque && mesh->positions.size() <= kMergeVertices) {
      candidates_.push_back({&material, mesh, renderer->castShadows, static_cast<uint32_t>(pieces_.size())});
      pieces_.push_back(
          {mesh, &material, model, renderer->BoundsCentre(), renderer->BoundsRadius(), renderer->castShadows, 0});
      continue;
    }
    place(material, mesh, model, renderer->castShadows, renderer->BoundsCentre(), renderer->BoundsRadius());
  }
  // A small mesh that many renderers share stays instanced; the others of a material merge
  // when there are enough of them to save draw calls.
  std::sort(candidates_.begin(), candidates_.end(), [](const Candidate& a, const Candidate& b) {
    if (a.material != b.material) return a.material < b.material;
    if (a.castShadows != b.castShadows) return a.castShadows < b.castShadows;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.piece < b.piece;
  });
  const std::size_t candidateCount = candidates_.size();
  auto sameGroup = [&](std::size_t a, std::size_t b) {
    return candidates_[a].material == candidates_[b].material && candidates_[a].castShadows == candidates_[b].castShadows;
  };
  auto runEnd = [&](std::size_t run) {
    std::size_t end = run + 1;
    while (end < candidateCount && sameGroup(end, run) && candidates_[end].mesh == candidates_[run].mesh) ++end;
    return end;
  };
  for (std::size_t group = 0; group < candidateCount;) {
    std::size_t groupEnd = group, small = 0;
    for (std::size_t run = group; run < candidateCount && sameGroup(run, group); run = groupEnd) {
      groupEnd = runEnd(run);
      if (groupEnd - run < kInstanceRun) small += groupEnd - run;
    }
    for (std::size_t run = group; run < groupEnd;) {
      const std::size_t end = runEnd(run);
      const bool merge = small >= kMergeCount && end - run < kInstanceRun;
      for (std::size_t i = run; i < end; ++i) {
        const MergedPiece& piece = pieces_[candidates_[i].piece];
        if (merge) merging_.push_back(piece);
        else place(*piece.material, piece.mesh, piece.model, piece.castShadows, piece.centre, piece.radius);
      }
      run = end;
    }
    group = groupEnd;
  }
  std::sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) {
    if (a.shadowOnly != b.shadowOnly) return a.shadowOnly < b.shadowOnly;
    if (a.material != b.material) return a.material < b.material;
    if (a.mesh != b.mesh) return a.mesh < b.mesh;
    return a.castShadows < b.castShadows;
  });
  for (const Key& key : keys_) {
    std::vector<DrawBatch>& list = key.shadowOnly                              ? frame.shadowsOnly
                                   : key.material->blend == BlendMode::Opaque ? frame.opaque
                                                                               : frame.transparent;
    const float distance = key.distance;
    if (list.empty() || list.back().material != key.material || list.back().mesh != key.mesh ||
        list.back().castShadows != key.castShadows) {
      list.push_back({key.mesh, key.material, static_cast<uint32_t>(frame.instances.size()), 0, key.castShadows,
                      distance});
    }
    frame.instances.push_back(models_[key.model]);
    ++list.back().count;
    list.back().distance = std::min(list.back().distance, distance);
  }

  // Each chunk of merged geometry is one batch, culled as a whole.
  frame.merged.Update(merging_);
  const std::vector<MergedChunk>& chunks = frame.merged.Chunks();
  for (uint32_t i = 0; i < chunks.size(); ++i) {
    const MergedChunk& chunk = chunks[i];
    const glm::vec3 centre = (chunk.low + chunk.high) * 0.5f;
    const DrawBatch batch{nullptr,          chunk.material, chunk.firstPiece, chunk.pieceCount, chunk.castShadows,
                          glm::distance(centre, frame.eye), i};
    if (!frame.hasCamera || BoxInView(viewProjection, chunk.low, chunk.high, false)) {
      frame.opaque.push_back(batch);
      continue;
    }
    frame.culled += chunk.pieceCount;
    if (sunShadows && chunk.castShadows && BoxInView(frame.sunViewProjection, chunk.low, chunk.high, true))
      frame.shadowsOnly.push_back(batch);
  }

  std::sort(frame.transparent.begin(), frame.transparent.end(),
            [](const DrawBatch& a, const DrawBatch& b) { return a.distance > b.distance; });

  for (const ParticleSystem* system : scene.ParticleSystems()) {
    if (system->Particles().empty()) continue;
    const Transform& transform = system->OwnerTransform();
    const glm::mat4 toWorld = system->space == ParticleSpace::Local ? transform.LocalToWorld() : glm::mat4(1);
    frame.particles.push_back({system, toWorld, glm::distance(transform.Position(), frame.eye)});
  }
  std::sort(frame.particles.begin(), frame.particles.end(),
            [](const ParticleView& a, const ParticleView& b) { return a.distance > b.distance; });
}

}  // namespace rubble
