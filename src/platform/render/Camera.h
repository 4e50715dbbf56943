#pragma once

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Ray.h"
#include "platform/core/Registry.h"

namespace rubble {

/// A perspective camera looking along its object's forward axis (+z) with its up axis up,
/// covering the whole screen: the aspect ratio is the screen's. Screen points are in pixels,
/// origin top-left, y down.
class Camera final : public Component {
  RUBBLE_COMPONENT(Camera)
public:
  /// The main camera of `world`'s running scene, among the cameras enabled on active objects
  /// tagged "MainCamera" (when there is none, among all enabled cameras on active objects): the
  /// one of the highest depth, the first in hierarchy order of those; nullptr when there is none.
  /// So a camera of a higher depth takes over while it is active and hands back when it goes.
  static Camera* Main(World& world);

  /// Screen width over height.
  float Aspect() const;
  /// The ray from the near plane through a screen point, its direction of unit length.
  Ray ScreenPointToRay(glm::vec2 pixels) const;
  /// A world point's screen position in pixels (x, y) and its depth (z): the distance in front
  /// of the camera along its forward axis, negative behind it.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;

  /// What is wrong with a camera's fields, "" when nothing: a field of view in (0, 180)
  /// degrees and 0 < nearClip < farClip.
  static std::string Problem(const Camera& camera);

  void OnEnable() override;
  void OnDisable() override;

  /// The vertical field of view, in degrees.
  float fieldOfView = 60;
  /// The distances of the near and far clipping planes, in world units.
  float nearClip = 0.3f;
  float farClip = 1000;
  /// Which camera is the main one when several could be: the highest depth wins.
  float depth = 0;

private:
  glm::vec2 ScreenSize() const;
};

}  // namespace rubble
