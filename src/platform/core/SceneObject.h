#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

namespace rubble {

class TypeInfo;
struct SceneBinding;

/// Where an object lives: in the running scene, in the template store (inert: never updated,
/// no physics, not rendered), or staged while a scene or template file is being built.
enum class Placement { Scene, Template, Staged };

/// An object of the world: a name, a tag, its own active flag, a transform and an ordered list
/// of components. It is active in the hierarchy when it lives in the running scene and it and
/// all its ancestors are active. Objects are made, cloned and destroyed through the World.
class SceneObject final : public Object {
public:
  SceneObject(World& world, std::string name, Placement placement);
  ~SceneObject() override;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  /// The tag, "Untagged" unless set.
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  /// The object's own active flag.
  bool IsActiveSelf() const { return activeSelf_; }
  /// Active itself, with every ancestor active, in the running scene.
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  /// Sets the own active flag; activation and deactivation cascade through the children.
  void SetActive(bool active);

  Placement GetPlacement() const { return placement_; }
  bool IsTemplate() const { return placement_ == Placement::Template; }
  /// Marks a root object to survive scene loads.
  void SetPersistent(bool persistent) { persistent_ = persistent; }
  bool IsPersistent() const { return persistent_; }

  World& GetWorld() const { return *world_; }

  /// Adds a component of type T (registered with the registry) at the end of the list. On an
  /// active object its Awake and OnEnable run before this returns.
  template <class T>
  T& AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    return static_cast<T&>(AddComponent(std::make_unique<T>()));
  }
  /// Adds a component made by the registry from its type description.
  Component& AddComponent(const TypeInfo& type);

  /// The first component of type T (or derived from it), or an empty reference.
  template <class T>
  Ref<T> GetComponent() const {
    if constexpr (std::is_same_v<T, Transform>) {
      return Ref<T>(const_cast<Transform*>(&transform));
    } else {
      for (const auto& component : components_)
        if (auto* match = dynamic_cast<T*>(component.get())) return Ref<T>(match);
      return {};
    }
  }
  /// The first component of type T on this object or a descendant, depth first. Inactive
  /// descendants count only when asked.
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_ && placement_ == Placement::Scene) return {};
    if (auto own = GetComponent<T>()) return own;
    for (const Transform* child : transform.Children())
      if (auto found = child->Owner().GetComponentInChildren<T>(includeInactive)) return found;
    return {};
  }
  /// Every component of type T on this object and its descendants.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> found;
    CollectInChildren<T>(found, includeInactive);
    return found;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  /// Moves on whenever a component is added or removed, so what is worked out from the
  /// components can be kept until they change.
  uint32_t ComponentsVersion() const { return componentsVersion_; }

  /// Names from the root to this object, joined by '/'. Objects of the template store begin
  /// with "template:" and the template's name.
  std::string Path() const;

  /// The template name of a template store root ("" otherwise).
  const std::string& TemplateName() const { return templateName_; }

  /// The fields of this object's components still to be set from the scene a copy enters
  /// (objects of the template store and staged copies of them), or nullptr when none are.
  const std::vector<SceneBinding>* SceneBindings() const { return sceneBindings_.get(); }
  void AddSceneBinding(SceneBinding binding);
  /// Forgets them, once set.
  void ClearSceneBindings();

  Transform transform;

private:
  friend class World;

  Component& AddComponent(std::unique_ptr<Component> component);

  template <class T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_ && placement_ == Placement::Scene) return;
    for (const auto& component : components_)
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    for (const Transform* child : transform.Children()) child->Owner().CollectInChildren<T>(found, includeInactive);
  }

  World* world_;
  std::string name_;
  std::string tag_ = "Untagged";
  std::string templateName_;
  std::vector<std::unique_ptr<Component>> components_;
  std::unique_ptr<std::vector<SceneBinding>> sceneBindings_;  // rare: kept out of line
  uint32_t componentsVersion_ = 0;
  Placement placement_;
  std::size_t storageIndex_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool persistent_ = false;
  bool dying_ = false;  // being torn down: can no longer become active
  bool leavingRoots_ = false;  // for the moment one pass takes many roots off a list
};

}  // namespace rubble
