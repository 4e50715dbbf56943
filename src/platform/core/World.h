#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/DispatchList.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/SceneObject.h"
#include "platform/core/ServiceRegistry.h"

namespace rubble {

class DebugLog;
class GameClock;

/// Every scene object the engine holds: the running scene's, the template store's and those
/// being staged by a loader. It makes, clones, re-parents, activates and destroys them, and
/// runs the lifecycle of their components.
///
/// Changing the tree while it is walked is safe: destruction waits for the end of the frame,
/// and objects made or activated during a frame's Update get their Start and first Update in
/// the next frame.
class World {
public:
  /// The clock and the log belong to the world's owner, which also fills its services.
  World(GameClock& clock, DebugLog& log);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  /// The services its components reach by type, registered by the app layer.
  ServiceRegistry& Services() { return services_; }
  const ServiceRegistry& Services() const { return services_; }
  GameClock& Clock() const { return clock_; }
  DebugLog& Log() const { return log_; }
  RoutineScheduler& Routines() { return routines_; }

  /// Makes an active object at the origin, at the end of the running scene's roots, or as the
  /// last child of `parent` (whose placement it shares).
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  /// Makes an object of the template store (`parent` nullptr) or below a template object.
  SceneObject& CreateTemplateObject(std::string name, SceneObject* parent = nullptr);
  /// Makes an object for a loader: inert until AttachStaged makes it live or it is discarded.
  SceneObject& CreateStagedObject(std::string name, SceneObject* parent = nullptr);

  /// Deep-copies `original` with all its components and field values into the running scene
  /// (below `parent` when given), placed at `position` and `rotation` in the world.
  /// References inside the original hierarchy point at the matching copies; references
  /// outside stay. A copy of a template's objects also gets the template's references to
  /// objects of the scene, found now in the running scene by their paths; one that names
  /// nothing stays empty, with an error logged. The copy has the original's own active flag;
  /// when it is active in the hierarchy, Awake and OnEnable run before this returns.
  SceneObject& Clone(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                     SceneObject* parent = nullptr);
  /// The same, keeping the original's world pose.
  SceneObject& Clone(const SceneObject& original, SceneObject* parent = nullptr);
  /// Copies `original` as a staged object below `parent` (nullptr: a staged root), inert. The
  /// template's references to scene objects travel with the copy, still to be set.
  SceneObject& CloneStaged(const SceneObject& original, SceneObject* parent);

  /// Destroys an object (with its children) or a component at the end of the frame, or once
  /// `delaySeconds` of game time have passed. Until then it still exists. Asking twice is
  /// harmless; the earlier time wins.
  void Destroy(Object& target, float delaySeconds = 0);
  /// Destroys at once, without waiting for the end of the frame. For the engine's own use
  /// (scene unloading, discarding staged objects); never from inside a callback walk.
  void DestroyNow(SceneObject& object);
  /// The same for many roots, in their order, in time linear in their objects (a scene's
  /// unloading).
  void DestroyNow(const std::vector<SceneObject*>& roots);
  /// Destroys every object at once, running their teardown callbacks: the engine's shutdown.
  void DestroyAll();

  /// Makes staged roots part of the running scene, in order: first every Awake and OnEnable,
  /// then (in the next frame) every Start.
  void AttachStaged(const std::vector<SceneObject*>& roots);
  /// Moves a staged root to the template store, as the template `name`.
  void AdoptAsTemplate(SceneObject& root, std::string name);

  /// The running scene's root objects, in order.
  const std::vector<SceneObject*>& Roots() const { return sceneRoots_; }
  /// The template store's root objects.
  const std::vector<SceneObject*>& TemplateRoots() const { return templateRoots_; }
  /// The first running-scene object at a path of names joined by '/', or nullptr.
  SceneObject* FindPath(std::string_view path) const;
  /// The first object at a path of names starting at one of `roots`, in their order, or nullptr.
  static SceneObject* FindPathAmong(const std::vector<SceneObject*>& roots, std::string_view path);
  /// Every running-scene object in hierarchy order (parents before children).
  std::vector<SceneObject*> SceneObjectsInOrder() const;
  /// How many objects the world holds in all.
  std::size_t ObjectCount() const { return objects_.size(); }

  // The frame's phases, called by the Engine in the order of the frame.
  void RunStarts();
  void RunFixedUpdates();
  void RunUpdates();
  /// Carries out the destructions that are due: delayed ones whose time has come, then
  /// everything asked for this frame.
  void RunDestructions();

  // Lifecycle plumbing used by SceneObject, Component and Transform.
  void SetActive(SceneObject& object, bool active);
  void SetEnabled(Component& component, bool enabled);
  void SetParent(SceneObject& object, SceneObject* parent, bool keepWorldPose);
  void SetSiblingIndex(SceneObject& object, std::size_t index);
  std::size_t SiblingIndex(const SceneObject& object) const;
  Component& AddComponent(SceneObject& object, std::unique_ptr<Component> component);

private:
  SceneObject& Create(std::string name, SceneObject* parent, Placement placement);
  std::vector<SceneObject*>& RootsOf(Placement placement);
  void SetPlacement(SceneObject& root, Placement placement);
  // `bindings` tells whether the copy carries references to scene objects still to be set.
  SceneObject& CopyHierarchy(const SceneObject& original, SceneObject* parent, Placement placement, bool& bindings);
  void BindInRunningScene(SceneObject& copy, const SceneObject& original);

  // Brings the subtree's active-in-hierarchy flags in line with the tree, then runs the
  // callbacks of what changed.
  void RefreshActivation(SceneObject& object);
  void CollectActivation(SceneObject& object, bool parentActive, std::vector<SceneObject*>& changed);
  void Activate(SceneObject& object);
  void Deactivate(SceneObject& object);
  void EnableLive(Component& component);
  void DisableLive(Component& component);
  void QueueStart(Component& component);

  void DestroyComponentNow(Component& component);
  void DestroyTree(SceneObject& object);
  // The teardown callbacks of an object's tree, which is left in place, marked dying.
  void TearDown(SceneObject& object);
  void Release(SceneObject& object);

  GameClock& clock_;
  DebugLog& log_;
  ServiceRegistry services_;
  RoutineScheduler routines_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> sceneRoots_;
  std::vector<SceneObject*> templateRoots_;
  std::vector<SceneObject*> stagedRoots_;

  DispatchList<&Component::updateSlot_> updates_;
  DispatchList<&Component::fixedUpdateSlot_> fixedUpdates_;
  std::vector<Handle> startQueue_;
  std::vector<Handle> startBatch_;

  struct DelayedDestroy {
    Handle target;
    double dueAt;
  };
  std::vector<Handle> destroyQueue_;
  std::vector<Handle> destroyBatch_;
  std::vector<DelayedDestroy> delayedDestroys_;
  uint64_t cloneEpoch_ = 0;
};

}  // namespace rubble
