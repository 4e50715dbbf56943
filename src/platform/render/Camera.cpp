/*
 * Chooses the camera a scene is seen through and maps between screen pixels and world space for
 * it. Cameras join the RenderScene service when enabled and leave it when disabled, and Main picks
 * from that list afresh on each call. The two screen mappings share the owner's axes, the field of
 * view and ScreenSize, and one undoes the other, so a change of sign or scale in one needs its
 * counterpart in the other.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/NumberText.h"
#include "platform/core/SceneObject.h"
#include "platform/core/World.h"
#include "platform/render/RenderScene.h"
#include "platform/ui/HierarchyOrder.h"

namespace rubble {
namespace {

// The camera of the highest depth, the first in hierarchy order among those.
Camera* Deepest(const std::vector<Camera*>& cameras) {
  // Also keeps front() below from being called on an empty list.
  if (cameras.size() <= 1) return cameras.empty() ? nullptr : cameras.front();
  Camera* first = cameras.front();
  std::vector<std::size_t> firstPlace = HierarchyPlace(first->Owner());
  for (Camera* camera : cameras) {
    // Skips a shallower camera before its place is built. With depths 0, 5, 5 the first 5 wins by
    // depth, and the second replaces it only if its place compares lower.
    if (camera->depth < first->depth) continue;
    std::vector<std::size_t> place = HierarchyPlace(camera->Owner());
    if (camera->depth > first->depth || place < firstPlace) {
      first = camera;
      firstPlace = std::move(place);
    }
  }
  return first;
}

}  // namespace

RUBBLE_REGISTER(Camera, type) {
  type.Field("fieldOfView", &Camera::fieldOfView)
      .Field("nearClip", &Camera::nearClip)
      .Field("farClip", &Camera::farClip)
      .Field("depth", &Camera::depth)
      .Check(&Camera::Problem);
}

// Each test negates the valid range, so a NaN, which fails every comparison, is reported too. The
// first problem found is the one returned.
std::string Camera::Problem(const Camera& camera) {
  // Outside these the projection divides by zero or turns inside out.
  if (!(camera.fieldOfView > 0 && camera.fieldOfView < 180))
    return "\"fieldOfView\" must be above 0 and below 180 degrees, got " + FloatText(camera.fieldOfView);
  if (!(camera.nearClip > 0)) return "\"nearClip\" must be above 0, got " + FloatText(camera.nearClip);
  if (!(camera.farClip > camera.nearClip))
    return "\"farClip\" must be beyond \"nearClip\", got " + FloatText(camera.farClip) + " and " +
           FloatText(camera.nearClip);
  return "";
}

Camera* Camera::Main(World& world) {
  const std::vector<Camera*>& live = world.Services().Get<RenderScene>().Cameras();
  // Asked every frame: with the one tagged camera a scene usually has, nothing is allocated.
  Camera* onlyTagged = nullptr;
  std::size_t taggedCount = 0;
  for (Camera* camera : live)
    if (camera->Owner().CompareTag("MainCamera")) {
      onlyTagged = camera;
      ++taggedCount;
    }
  if (taggedCount == 1) return onlyTagged;
  if (taggedCount == 0) return Deepest(live);
  // The first pass kept just the last tagged camera, so several need a second pass to collect
  // them.
  std::vector<Camera*> tagged;
  for (Camera* camera : live)
    if (camera->Owner().CompareTag("MainCamera")) tagged.push_back(camera);
  return Deepest(tagged);
}

void Camera::OnEnable() { Service<RenderScene>().Add(*this); }

void Camera::OnDisable() { Service<RenderScene>().Remove(*this); }

glm::vec2 Camera::ScreenSize() const {
  // At least one pixel each way, so that divisions by the size stay finite on an empty screen.
  return glm::max(Service<Screen>().Size(), glm::vec2(1, 1));
}

float Camera::Aspect() const {
  const glm::vec2 size = ScreenSize();
  return size.x / size.y;
}

Ray Camera::ScreenPointToRay(glm::vec2 pixels) const {
  const glm::vec2 size = ScreenSize();
  const Transform& view = OwnerTransform();
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  // From pixels (y down) to -1..1 across the view (y up).
  const float across = (pixels.x / size.x * 2 - 1) * tanHalf * (size.x / size.y);
  const float upward = (1 - pixels.y / size.y * 2) * tanHalf;
  // One unit long along forward, so scaling by nearClip lands on the near plane even off-centre.
  // At 90 degrees on a 200 by 100 screen, pixel (200, 50) gives across 2 and upward 0.
  const glm::vec3 slope = view.Forward() + view.Right() * across + view.Up() * upward;
  return {view.Position() + slope * nearClip, glm::normalize(slope)};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec2 size = ScreenSize();
  const Transform& view = OwnerTransform();
  const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
  const glm::vec3 offset = world - view.Position();
  const float ahead = glm::dot(offset, view.Forward());
  // A point in the camera's plane has no screen position; keep the numbers finite.
  const float divisor = std::abs(ahead) > 1e-6f ? ahead : std::copysign(1e-6f, ahead);
  const float across = glm::dot(offset, view.Right()) / (divisor * tanHalf * (size.x / size.y));
  const float upward = glm::dot(offset, view.Up()) / (divisor * tanHalf);
  // Behind the camera the negative divisor mirrors x and y, so check z before using them.
  return {(across + 1) * 0.5f * size.x, (1 - upward) * 0.5f * size.y, ahead};
}

}  // namespace rubble
