#pragma once

#include <vector>

#include "platform/assets/MaterialLibrary.h"

namespace rubble {

class Camera;
class Light;
class MeshRenderer;
class ParticleSystem;

/// What the running scene shows: its sky material (which also gives the scene its ambient
/// light and fog) and the cameras, renderers, lights and particle systems that are live (enabled on
/// active objects). Components join and leave as they are enabled and disabled; the renderer
/// reads the lists each frame. A scene sets its sky through its SceneEnvironment when it
/// loads; code may swap the sky at run time.
class RenderScene {
public:
  const MaterialRef& Sky() const { return sky_; }
  void SetSky(MaterialRef sky) { sky_ = std::move(sky); }

  void Add(Camera& camera) { cameras_.push_back(&camera); }
  void Remove(Camera& camera) { std::erase(cameras_, &camera); }
  void Add(MeshRenderer& renderer) { renderers_.push_back(&renderer); }
  void Remove(MeshRenderer& renderer) { std::erase(renderers_, &renderer); }
  void Add(Light& light) { lights_.push_back(&light); }
  void Remove(Light& light) { std::erase(lights_, &light); }
  void Add(ParticleSystem& system) { particles_.push_back(&system); }
  void Remove(ParticleSystem& system) { std::erase(particles_, &system); }

  const std::vector<Camera*>& Cameras() const { return cameras_; }
  const std::vector<MeshRenderer*>& Renderers() const { return renderers_; }
  const std::vector<Light*>& Lights() const { return lights_; }
  const std::vector<ParticleSystem*>& ParticleSystems() const { return particles_; }

private:
  MaterialRef sky_;
  std::vector<Camera*> cameras_;
  std::vector<MeshRenderer*> renderers_;
  std::vector<Light*> lights_;
  std::vector<ParticleSystem*> particles_;
};

}  // namespace rubble
