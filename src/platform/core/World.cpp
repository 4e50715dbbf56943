/*
 * Owns the scene objects in one flat array and links them into trees by raw pointers: root lists
 * by placement, and child lists in the transforms. New or changed objects pass through
 * RefreshActivation, which settles the active flags and then runs Awake and OnEnable. Start waits
 * in a queue for RunStarts, after which a component joins the lists walked by RunUpdates and
 * RunFixedUpdates. Destroy queues a request, and RunDestructions runs the teardown callbacks
 * before it frees storage. Callbacks may create, move or destroy objects, so the queues hold
 * handles and states are checked again after each callback.
 */
#include "platform/core/World.h"

#include <algorithm>
#include <cassert>

#include "platform/core/CallbackBoundary.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameClock.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneBinding.h"

namespace rubble {
namespace {

// Slack in seconds when a due time is compared with the clock, so rounding does not put a
// destruction off by a frame.
constexpr double kTimeTolerance = 1e-6;

void EraseOne(std::vector<SceneObject*>& list, const SceneObject* object) {
  const auto found = std::find(list.begin(), list.end(), object);
  if (found != list.end()) list.erase(found);
}

void EraseOne(std::vector<Transform*>& list, const Transform* transform) {
  const auto found = std::find(list.begin(), list.end(), transform);
  if (found != list.end()) list.erase(found);
}

// Parents come before their children, siblings in order.
void CollectTree(SceneObject& object, std::vector<SceneObject*>& tree) {
  tree.push_back(&object);
  for (Transform* child : object.transform.Children()) CollectTree(child->Owner(), tree);
}

// Scene references set at run time: a path that names nothing, or an object without the
// component wanted, leaves that reference empty (an object missing at run time is the usual
// story of an empty reference) and is noted for the log.
class RunningSceneReferences final : public ReferenceResolver {
public:
  explicit RunningSceneReferences(const World& world) : world_(world) {}

  // Looks among the running scene's roots only, so templates and staged objects are not found;
  // both failures leave by FieldError.
  SceneObject& ResolveObject(const nlohmann::json& value) override {
    if (!IsSceneReference(value)) throw FieldError("expected a scene reference, got " + value.dump());
    const std::string path = ScenePathOf(value);
    SceneObject* found = world_.FindPath(path);
    if (!found) throw FieldError("no object at \"" + path + "\" in the running scene");
    return *found;
  }
  bool LeaveEmpty(const FieldError& error) override {
    failures.push_back(error.what());
    return true;
  }

  // Messages for the field being loaded; BindInRunningScene logs and clears them after each one.
  std::vector<std::string> failures;

private:
  const World& world_;
};

}  // namespace

World::World(GameClock& clock, DebugLog& log) : clock_(clock), log_(log), routines_(*this) {}

World::~World() {
  // Objects are torn down without callbacks here; the engine runs them before (DestroyAll).
  objects_.clear();
}

// ---------------------------------------------------------------------------------------------
// Making objects

SceneObject& World::Create(std::string name, SceneObject* parent, Placement placement) {
  // A parent's placement overrides the argument, so a tree does not mix placements.
  auto made = std::make_unique<SceneObject>(*this, std::move(name), parent ? parent->placement_ : placement);
  SceneObject& object = *made;
  // Lets Release find the owning slot without a search; it must follow the object when its slot
  // changes.
  object.storageIndex_ = objects_.size();
  objects_.push_back(std::move(made));
  if (parent) {
    object.transform.parent_ = &parent->transform;
    parent->transform.children_.push_back(&object.transform);
  } else {
    RootsOf(placement).push_back(&object);
  }
  return object;
}

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  assert((!parent || parent->placement_ == Placement::Scene) && "CreateObject makes objects of the running scene");
  SceneObject& object = Create(std::move(name), parent, Placement::Scene);
  // With no components added yet, this just settles the flag by which AddComponent decides whether
  // to wake one at once.
  RefreshActivation(object);
  return object;
}

SceneObject& World::CreateTemplateObject(std::string name, SceneObject* parent) {
  assert((!parent || parent->placement_ == Placement::Template) && "template objects live below templates");
  return Create(std::move(name), parent, Placement::Template);
}

SceneObject& World::CreateStagedObject(std::string name, SceneObject* parent) {
  assert((!parent || parent->placement_ == Placement::Staged) && "staged objects live below staged objects");
  return Create(std::move(name), parent, Placement::Staged);
}

std::vector<SceneObject*>& World::RootsOf(Placement placement) {
  switch (placement) {
    case Placement::Scene: return sceneRoots_;
    case Placement::Template: return templateRoots_;
    case Placement::Staged: return stagedRoots_;
  }
  return stagedRoots_;
}

void World::SetPlacement(SceneObject& root, Placement placement) {
  root.placement_ = placement;
  for (Transform* child : root.transform.children_) SetPlacement(child->Owner(), placement);
}

Component& World::AddComponent(SceneObject& object, std::unique_ptr<Component> component) {
  assert(component && "AddComponent needs a component");
  component->owner_ = &object;
  Component& added = *component;
  object.components_.push_back(std::move(component));
  ++object.componentsVersion_;
  // On an inactive object the component waits for Activate to wake it.
  if (object.activeInHierarchy_) {
    added.awoken_ = true;
    RunGuarded(added, "Awake", [&] { added.Awake(); });
    if (added.enabled_ && !added.live_ && object.activeInHierarchy_) EnableLive(added);
  }
  return added;
}

// ---------------------------------------------------------------------------------------------
// Clone

SceneObject& World::CopyHierarchy(const SceneObject& original, SceneObject* parent, Placement placement,
                                  bool& bindings) {
  // Twin marks on the originals carry this number, so those left by an earlier copy can be told
  // apart without being cleared.
  const uint64_t epoch = ++cloneEpoch_;
  std::vector<std::pair<const SceneObject*, SceneObject*>> pairs;
  bindings = false;

  // First every object and component, so that references can find their copies...
  const auto copyObjects = [&](auto& self, const SceneObject& from, SceneObject* copyParent) -> SceneObject& {
    // Copies grow as staged objects whatever their destination, so a half-filled copy is neither
    // found in the running scene nor activated. The copy also stays unlinked from `parent` until
    // the end, so cloning an object below itself does not make this walk meet its own copy.
    SceneObject& copy = Create(from.name_, copyParent, Placement::Staged);
    copy.tag_ = from.tag_;
    copy.activeSelf_ = from.activeSelf_;
    copy.transform.localPosition_ = from.transform.localPosition_;
    copy.transform.localRotation_ = from.transform.localRotation_;
    copy.transform.localScale_ = from.transform.localScale_;
    from.cloneTwin_ = &copy;
    from.cloneEpoch_ = epoch;
    from.transform.cloneTwin_ = &copy.transform;
    from.transform.cloneEpoch_ = epoch;
    for (const auto& component : from.components_) {
      std::unique_ptr<Component> made = component->Type().Make();
      assert(made && "every component on a cloned object must be of a registered type");
      made->owner_ = &copy;
      made->enabled_ = component->enabled_;
      component->cloneTwin_ = made.get();
      component->cloneEpoch_ = epoch;
      copy.components_.push_back(std::move(made));
      ++copy.componentsVersion_;
    }
    pairs.emplace_back(&from, &copy);
    if (from.sceneBindings_) bindings = true;
    for (const Transform* child : from.transform.children_) self(self, child->Owner(), &copy);
    return copy;
  };
  SceneObject& root = copyObjects(copyObjects, original, nullptr);

  // ...then the field values, remapping what points inside the original hierarchy.
  const CloneMap map(epoch);
  for (const auto& [from, copy] : pairs) {
    // Components were made in the same order, so index i names the same one on both sides.
    for (std::size_t i = 0; i < from->components_.size(); ++i) {
      const Component& source = *from->components_[i];
      Component& target = *copy->components_[i];
      // Fields of another use keep the value the new component was made with.
      for (const FieldInfo& field : source.Type().Fields())
        if (field.use == FieldUse::Content) field.codec->Copy(field.In(target), field.In(source), map);
    }
  }
  // The scene references not set yet go to the matching components of the copy.
  if (bindings)
    for (const auto& [from, copy] : pairs) {
      if (!from->sceneBindings_) continue;
      for (const SceneBinding& binding : *from->sceneBindings_)
        if (Object* twin = map.Map(binding.component.Get()))
          copy->AddSceneBinding(
              {Ref<Component>(static_cast<Component*>(twin)), binding.field, binding.value, binding.file});
    }

  // The finished tree leaves the staged roots and takes its final place, then every object in it
  // takes the new placement.
  EraseOne(stagedRoots_, &root);
  if (parent) {
    root.transform.parent_ = &parent->transform;
    parent->transform.children_.push_back(&root.transform);
  } else {
    RootsOf(placement).push_back(&root);
  }
  SetPlacement(root, parent ? parent->placement_ : placement);
  return root;
}

SceneObject& World::Clone(const SceneObject& original, const glm::vec3& position, const glm::quat& rotation,
                          SceneObject* parent) {
  bool bindings = false;
  SceneObject& copy = CopyHierarchy(original, parent, Placement::Scene, bindings);
  // These are world values, so the parent must be linked by now; the scale stays local: 2 below a
  // parent scaled 3 shows as 6.
  copy.transform.SetPositionAndRotation(position, rotation);
  // Set before the copy wakes, so its Awake already sees the scene's objects.
  if (bindings && copy.placement_ == Placement::Scene) BindInRunningScene(copy, original);
  // Last, so Awake and OnEnable find pose, fields and references in place; outside the running
  // scene this wakes nothing.
  RefreshActivation(copy);
  return copy;
}

SceneObject& World::Clone(const SceneObject& original, SceneObject* parent) {
  return Clone(original, original.transform.Position(), original.transform.Rotation(), parent);
}

SceneObject& World::CloneStaged(const SceneObject& original, SceneObject* parent) {
  assert((!parent || parent->placement_ == Placement::Staged) && "staged copies live below staged objects");
  bool bindings = false;
  return CopyHierarchy(original, parent, Placement::Staged, bindings);
}

void World::BindInRunningScene(SceneObject& copy, const SceneObject& original) {
  RunningSceneReferences scene(*this);
  std::vector<SceneObject*> tree;
  CollectTree(copy, tree);
  for (SceneObject* object : tree) {
    if (!object->sceneBindings_) continue;
    for (const SceneBinding& binding : *object->sceneBindings_) {
      Component* component = binding.component.Get();
      if (!component) continue;
      try {
        binding.field->codec->Load(binding.field->In(*component), binding.value, scene);
      } catch (const FieldError& error) {
        // A thrown error joins those noted by LeaveEmpty, so one bad field is logged and the next
        // still gets its turn.
        scene.failures.push_back(error.what());
      }
      for (const std::string& failure : scene.failures)
        log_.Error("A copy of \"" + original.Path() + "\" made at run time: object \"" + object->Path() +
                   "\", component " + component->Type().Name() + ", field \"" + binding.field->name +
                   "\" (a scene reference of " + binding.file + "): " + failure + "; it stays empty");
      scene.failures.clear();
    }
    // Bindings are used once; a clone of this copy takes over the field values instead.
    object->ClearSceneBindings();
  }
}

void World::AttachStaged(const std::vector<SceneObject*>& roots) {
  // All roots join the scene before the first wakes, so an Awake can find objects of the later
  // ones.
  for (SceneObject* root : roots) {
    assert(root->placement_ == Placement::Staged && !root->transform.parent_ && "only staged roots can be attached");
    root->leavingRoots_ = true;
    sceneRoots_.push_back(root);
    SetPlacement(*root, Placement::Scene);
  }
  // One pass over the staged roots for all of them: a big scene has as many roots as objects.
  std::erase_if(stagedRoots_, [](SceneObject* root) { return root->leavingRoots_; });
  // DestroyNow reads the same flag and would skip a root on which it stayed set.
  for (SceneObject* root : roots) root->leavingRoots_ = false;
  // Every Awake and OnEnable of the new objects runs here; their Starts wait for the next frame.
  for (SceneObject* root : roots) RefreshActivation(*root);
}

void World::AdoptAsTemplate(SceneObject& root, std::string name) {
  assert(root.placement_ == Placement::Staged && !root.transform.parent_ && "only staged roots can be adopted");
  EraseOne(stagedRoots_, &root);
  templateRoots_.push_back(&root);
  SetPlacement(root, Placement::Template);
  root.templateName_ = std::move(name);
}

// ---------------------------------------------------------------------------------------------
// Hierarchy

void World::SetParent(SceneObject& object, SceneObject* parent, bool keepWorldPose) {
  Transform* newParent = parent ? &parent->transform : nullptr;
  Transform& transform = object.transform;
  if (transform.parent_ == newParent) return;
  // IsChildOf counts the transform itself, so an object cannot become its own parent either.
  if (newParent && newParent->IsChildOf(transform)) {
    log_.Error("Cannot put \"" + object.Path() + "\" below its own descendant \"" + parent->Path() + "\"");
    return;
  }
  if (parent && parent->placement_ != object.placement_) {
    log_.Error("Cannot put \"" + object.Path() + "\" below \"" + parent->Path() +
               "\": one lives in the running scene and the other does not; clone it instead");
    return;
  }
  // Read before the parent changes, because these values are worked out through it.
  const glm::vec3 position = transform.Position();
  const glm::quat rotation = transform.Rotation();
  const glm::vec3 scale = transform.LossyScale();

  if (transform.parent_) EraseOne(transform.parent_->children_, &transform);
  else EraseOne(RootsOf(object.placement_), &object);
  transform.parent_ = newParent;
  if (newParent) newParent->children_.push_back(&transform);
  else RootsOf(object.placement_).push_back(&object);

  if (keepWorldPose) {
    // World scale 6 below a parent of scale 3 becomes local 2. Where the parent's scale is 0 no
    // division is possible and the world scale is taken as the local one.
    const glm::vec3 parentScale = newParent ? newParent->LossyScale() : glm::vec3(1);
    transform.localScale_ = glm::vec3(parentScale.x != 0 ? scale.x / parentScale.x : scale.x,
                                      parentScale.y != 0 ? scale.y / parentScale.y : scale.y,
                                      parentScale.z != 0 ? scale.z / parentScale.z : scale.z);
    transform.SetPositionAndRotation(position, rotation);
  }
  // Needed also when the local pose is kept: the same numbers below another parent give another
  // world pose, and the cached matrices are out of date.
  transform.MarkChanged();
  // The new parent may be active where the old one was not, or the reverse.
  RefreshActivation(object);
}

void World::SetSiblingIndex(SceneObject& object, std::size_t index) {
  auto move = [&](auto& list, auto* item) {
    EraseOne(list, item);
    // The index counts the list without the item: in A, B, C, moving A to 1 gives B, A, C. An
    // index past the end puts it last.
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(index, list.size())), item);
  };
  if (Transform* parent = object.transform.parent_) move(parent->children_, &object.transform);
  else move(RootsOf(object.placement_), &object);
}

std::size_t World::SiblingIndex(const SceneObject& object) const {
  if (const Transform* parent = object.transform.parent_) {
    const auto& list = parent->children_;
    return static_cast<std::size_t>(std::find(list.begin(), list.end(), &object.transform) - list.begin());
  }
  const auto& list = const_cast<World*>(this)->RootsOf(object.placement_);
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), &object) - list.begin());
}

SceneObject* World::FindPath(std::string_view path) const { return FindPathAmong(sceneRoots_, path); }

SceneObject* World::FindPathAmong(const std::vector<SceneObject*>& roots, std::string_view path) {
  // Depth first, in hierarchy order: the first object whose path matches, so a name shared by
  // siblings does not hide a match further along.
  const auto search = [](auto& self, const std::vector<Transform*>& level, std::string_view rest) -> SceneObject* {
    const std::size_t slash = rest.find('/');
    const std::string_view name = rest.substr(0, slash);
    for (Transform* candidate : level) {
      if (candidate->Owner().Name() != name) continue;
      if (slash == std::string_view::npos) return &candidate->Owner();
      // If only the second of two roots named A has a child B, "A/B" fails below the first and
      // goes on to the second.
      if (SceneObject* found = self(self, candidate->children_, rest.substr(slash + 1))) return found;
    }
    return nullptr;
  };
  std::vector<Transform*> level;
  level.reserve(roots.size());
  for (SceneObject* root : roots) level.push_back(&root->transform);
  // An empty path names nothing here, while Transform::Find answers it with the starting
  // transform.
  return path.empty() ? nullptr : search(search, level, path);
}

std::vector<SceneObject*> World::SceneObjectsInOrder() const {
  std::vector<SceneObject*> all;
  for (SceneObject* root : sceneRoots_) CollectTree(*root, all);
  return all;
}

// ---------------------------------------------------------------------------------------------
// Activation

void World::SetActive(SceneObject& object, bool active) {
  if (object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  RefreshActivation(object);
}

void World::SetEnabled(Component& component, bool enabled) {
  if (component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  if (!component.owner_->activeInHierarchy_) return;
  if (enabled && !component.live_) EnableLive(component);
  else if (!enabled && component.live_) DisableLive(component);
}

void World::RefreshActivation(SceneObject& object) {
  // A root has no parent to ask: it counts as active only in the running scene, which keeps
  // templates and staged trees asleep.
  const Transform* parent = object.transform.parent_;
  const bool parentActive = parent ? parent->Owner().activeInHierarchy_ : object.placement_ == Placement::Scene;
  std::vector<SceneObject*> changed;
  CollectActivation(object, parentActive, changed);
  // The flags of the whole subtree are settled first, so callbacks see a consistent tree; each
  // object then gets the callbacks of the state it is in when its turn comes.
  for (SceneObject* each : changed) {
    if (each->activeInHierarchy_) Activate(*each);
    else Deactivate(*each);
  }
}

void World::CollectActivation(SceneObject& object, bool parentActive, std::vector<SceneObject*>& changed) {
  const bool active =
      parentActive && object.activeSelf_ && object.placement_ == Placement::Scene && !object.dying_;
  if (active == object.activeInHierarchy_) return;  // below is already in line with this object
  object.activeInHierarchy_ = active;
  // Parents are listed before children, so they get their callbacks first. With a parent switched
  // off, an active child follows, but one already off by its own flag is not listed.
  changed.push_back(&object);
  for (Transform* child : object.transform.children_) CollectActivation(child->Owner(), active, changed);
}

void World::Activate(SceneObject& object) {
  // Callbacks may add components or deactivate the object, so the list is walked by index.
  for (std::size_t i = 0; i < object.components_.size() && object.activeInHierarchy_; ++i) {
    Component& component = *object.components_[i];
    if (!component.awoken_) {
      component.awoken_ = true;
      RunGuarded(component, "Awake", [&] { component.Awake(); });
    }
    // Checked afresh because Awake may have disabled the component, deactivated the object, or
    // enabled the component already.
    if (component.enabled_ && !component.live_ && object.activeInHierarchy_) EnableLive(component);
  }
}

void World::Deactivate(SceneObject& object) {
  for (std::size_t i = 0; i < object.components_.size() && !object.activeInHierarchy_; ++i) {
    Component& component = *object.components_[i];
    if (component.live_) DisableLive(component);
  }
  if (object.activeInHierarchy_) return;  // a callback activated it again
  // Disabled components lose their routines too. Switching off a single component does not come
  // here and stops none of them itself; CancelCalls is left to destruction.
  for (const auto& component : object.components_) routines_.StopAll(*component);
}

void World::EnableLive(Component& component) {
  // Set first, so a SetEnabled(false) inside OnEnable reaches DisableLive; the check after the
  // call then keeps the component out of the lists.
  component.live_ = true;
  RunGuarded(component, "OnEnable", [&] { component.OnEnable(); });
  if (!component.live_) return;
  // Before its Start a component joins no update list; RunStarts adds it once Start has run.
  if (!component.started_) {
    QueueStart(component);
    return;
  }
  if (component.Type().HasUpdate()) updates_.Add(component);
  if (component.Type().HasFixedUpdate()) fixedUpdates_.Add(component);
}

void World::DisableLive(Component& component) {
  // Cleared before OnDisable, so a deactivation from inside it does not run the callback twice.
  component.live_ = false;
  updates_.Remove(component);
  fixedUpdates_.Remove(component);
  RunGuarded(component, "OnDisable", [&] { component.OnDisable(); });
}

void World::QueueStart(Component& component) {
  // Toggling a component several times before the next RunStarts leaves one entry.
  if (component.startQueued_) return;
  component.startQueued_ = true;
  startQueue_.push_back(component.GetHandle());
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::RunStarts() {
  if (startQueue_.empty()) return;
  // Components enabled by a Start wait for the next call, which comes before Update.
  std::swap(startQueue_, startBatch_);
  for (const Handle handle : startBatch_) {
    // Queued by handle, as the component may have been destroyed while waiting; Resolve then gives
    // null.
    auto* component = static_cast<Component*>(HandleTable::Instance().Resolve(handle));
    if (!component) continue;
    component->startQueued_ = false;
    if (!component->live_ || component->started_) continue;  // queued again when next enabled
    // Set before the call, so a component re-enabled by its own Start is not queued for another.
    component->started_ = true;
    RunGuarded(*component, "Start", [&] { component->Start(); });
    // Start may have disabled the component, which must then stay out of the update lists.
    if (!component->live_) continue;
    if (component->Type().HasUpdate()) updates_.Add(*component);
    if (component->Type().HasFixedUpdate()) fixedUpdates_.Add(*component);
  }
  startBatch_.clear();
}

void World::RunFixedUpdates() {
  // The list holds components that are live and have started: EnableLive and RunStarts add them,
  // DisableLive takes them out.
  fixedUpdates_.ForEach([](Component& component) {
    RunGuarded(component, "FixedUpdate", [&] { component.FixedUpdate(); });
  });
}

void World::RunUpdates() {
  updates_.ForEach([](Component& component) { RunGuarded(component, "Update", [&] { component.Update(); }); });
}

// ---------------------------------------------------------------------------------------------
// Destroy

void World::Destroy(Object& target, float delaySeconds) {
  if (auto* transform = dynamic_cast<Transform*>(&target)) {
    log_.Error("Cannot destroy the transform of \"" + transform->Owner().Path() + "\"; destroy the object instead");
    return;
  }
  // A delayed request leaves destroyRequested_ unset, so an undelayed one can still overtake it;
  // the delayed entry then finds a dead handle. Delays of zero or less go straight to the queue
  // RunDestructions empties.
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({target.GetHandle(), clock_.ElapsedTime() + delaySeconds});
    return;
  }
  if (target.destroyRequested_) return;
  target.destroyRequested_ = true;
  destroyQueue_.push_back(target.GetHandle());
}

void World::RunDestructions() {
  if (!delayedDestroys_.empty()) {
    // Something due at 10.5 goes when the clock reads 10.4999995, as the tolerance brings that
    // past 10.5.
    const double now = clock_.ElapsedTime() + kTimeTolerance;
    // Destroy without a delay at most appends to destroyQueue_, so the list walked here does not
    // change.
    for (const DelayedDestroy& delayed : delayedDestroys_)
      if (delayed.dueAt <= now)
        if (Object* target = HandleTable::Instance().Resolve(delayed.target)) Destroy(*target);
    std::erase_if(delayedDestroys_, [&](const DelayedDestroy& delayed) {
      return delayed.dueAt <= now || !HandleTable::Instance().Resolve(delayed.target);
    });
  }
  // Teardown callbacks may ask for more destruction; that happens in this same frame.
  while (!destroyQueue_.empty()) {
    // With the batch swapped out, callbacks can append to destroyQueue_ while this loop runs.
    std::swap(destroyQueue_, destroyBatch_);
    for (const Handle handle : destroyBatch_) {
      // Null when an earlier entry took the target along, such as a component of a destroyed
      // object; both casts then give null and nothing happens.
      Object* target = HandleTable::Instance().Resolve(handle);
      if (auto* object = dynamic_cast<SceneObject*>(target)) DestroyTree(*object);
      else if (auto* component = dynamic_cast<Component*>(target)) DestroyComponentNow(*component);
    }
    destroyBatch_.clear();
  }
}

void World::DestroyNow(SceneObject& object) { DestroyTree(object); }

void World::DestroyNow(const std::vector<SceneObject*>& roots) {
  // Held by handle: a teardown callback may destroy one of the later ones first.
  std::vector<Handle> handles;
  handles.reserve(roots.size());
  for (SceneObject* root : roots) handles.push_back(root->GetHandle());
  for (const Handle handle : handles) {
    auto* root = dynamic_cast<SceneObject*>(HandleTable::Instance().Resolve(handle));
    if (!root || root->leavingRoots_) continue;
    TearDown(*root);
    root->leavingRoots_ = true;
  }
  // Every root leaves its list in one pass, rather than one search and shift each; a root a
  // callback has since put below another object leaves that one (or goes with it).
  for (auto* list : {&sceneRoots_, &stagedRoots_, &templateRoots_})
    std::erase_if(*list, [](SceneObject* root) { return root->leavingRoots_; });
  // Release waits until all the roots have had their callbacks. Handles are resolved again because
  // a callback may have destroyed a root after its own teardown.
  for (const Handle handle : handles) {
    auto* root = dynamic_cast<SceneObject*>(HandleTable::Instance().Resolve(handle));
    if (!root || !root->leavingRoots_) continue;
    if (Transform* parent = root->transform.parent_) EraseOne(parent->children_, &root->transform);
    root->transform.parent_ = nullptr;
    Release(*root);
  }
}

void World::DestroyAll() {
  // Each list is emptied in turn, again while teardown callbacks add roots to it; a copy is passed
  // because DestroyNow edits the list.
  for (auto* roots : {&sceneRoots_, &stagedRoots_, &templateRoots_})
    while (!roots->empty()) DestroyNow(std::vector<SceneObject*>(*roots));
  destroyQueue_.clear();
  delayedDestroys_.clear();
}

void World::DestroyComponentNow(Component& component) {
  SceneObject& owner = *component.owner_;
  if (component.live_) DisableLive(component);
  routines_.StopAll(component);
  routines_.CancelCalls(component);
  // OnDestroy pairs with Awake: a component that was never awake gets none.
  if (component.awoken_) RunGuarded(component, "OnDestroy", [&] { component.OnDestroy(); });
  auto& list = owner.components_;
  // Searched after the callbacks, which may have added or removed components.
  const auto found = std::find_if(list.begin(), list.end(), [&](const auto& each) { return each.get() == &component; });
  if (found != list.end()) {
    list.erase(found);
    ++owner.componentsVersion_;
  }
}

void World::DestroyTree(SceneObject& object) {
  // The callbacks in TearDown still see the object in its place; its list is looked up afterwards
  // because they may have moved it.
  TearDown(object);
  if (Transform* parent = object.transform.parent_) EraseOne(parent->children_, &object.transform);
  else EraseOne(RootsOf(object.placement_), &object);
  object.transform.parent_ = nullptr;
  Release(object);
}

void World::TearDown(SceneObject& object) {
  std::vector<SceneObject*> tree;
  CollectTree(object, tree);
  // The whole tree is marked first, so CollectActivation keeps it inactive even if a callback
  // calls SetActive.
  for (SceneObject* each : tree) each->dying_ = true;

  // OnDisable for what was active (as a deactivation would), then OnDestroy for everything awake.
  for (SceneObject* each : tree) {
    if (!each->activeInHierarchy_) continue;
    each->activeInHierarchy_ = false;
    Deactivate(*each);
  }
  for (SceneObject* each : tree) {
    for (std::size_t i = 0; i < each->components_.size(); ++i) {
      Component& component = *each->components_[i];
      // Repeated here for objects that were inactive and for routines started by an OnDisable.
      routines_.StopAll(component);
      routines_.CancelCalls(component);
      if (component.awoken_) RunGuarded(component, "OnDestroy", [&] { component.OnDestroy(); });
    }
  }
}

void World::Release(SceneObject& object) {
  // Children first; releasing one touches only the storage, not this list.
  for (Transform* child : object.transform.children_) Release(child->Owner());
  object.transform.children_.clear();
  // Read after the children are released, since each release may move another object, this one
  // included, into a freed slot.
  const std::size_t index = object.storageIndex_;
  assert(index < objects_.size() && objects_[index].get() == &object && "object storage out of step");
  std::unique_ptr<SceneObject> released = std::move(objects_[index]);
  // The last object fills the gap: releasing slot 1 of 5 moves slot 4 to 1 and updates its index.
  // The last slot itself needs no move.
  if (index + 1 != objects_.size()) {
    objects_[index] = std::move(objects_.back());
    objects_[index]->storageIndex_ = index;
  }
  objects_.pop_back();
  // Components go before the object, so their handles die with it.
  released->components_.clear();
}

}  // namespace rubble
