#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/OpArg.h"

namespace rubble {

/// How a registered field takes part in content.
enum class FieldUse {
  /// Set from content, copied into clones, shown in dumps.
  Content,
  /// Run-time state: shown in dumps and settable by the runner, never loaded or cloned
  /// (a clone starts from the value the constructor gives).
  Runtime,
};

/// One registered field of a component type.
struct FieldInfo {
  std::string name;
  const FieldCodec* codec;
  std::ptrdiff_t offset;  // from the Component base of an instance to the field
  FieldUse use;

  void* In(Component& component) const { return reinterpret_cast<char*>(&component) + offset; }
  const void* In(const Component& component) const { return reinterpret_cast<const char*>(&component) + offset; }
};

/// One registered public operation: called by buttons, delayed calls by name and the runner.
struct OperationInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  std::function<void(Component&, const OpArg&)> invoke;
};

/// What the engine knows of a component type: its name, how to make one, its fields with their
/// defaults, its operations, and whether it takes Update and FixedUpdate.
class TypeInfo {
public:
  const std::string& Name() const { return name_; }
  std::type_index CppType() const { return cppType_; }
  bool IsAbstract() const { return !make_; }
  std::unique_ptr<Component> Make() const { return make_ ? make_() : nullptr; }
  /// Whether `component` is of this type or derived from it.
  bool IsInstance(const Component& component) const { return isInstance_(component); }
  bool HasUpdate() const { return hasUpdate_; }
  bool HasFixedUpdate() const { return hasFixedUpdate_; }
  /// Whether the type takes any contact callback, or any pointer notification.
  bool HasContactHooks() const { return hasContactHooks_; }
  bool HasPointerHooks() const { return hasPointerHooks_; }

  const std::vector<FieldInfo>& Fields() const { return fields_; }
  const std::vector<OperationInfo>& Operations() const { return operations_; }
  const FieldInfo* FindField(std::string_view name) const;
  const OperationInfo* FindOperation(std::string_view name) const;
  /// A default-made instance, from which field defaults are read (nullptr for abstract types).
  const Component* Prototype() const { return prototype_.get(); }
  /// What is wrong with the fields of `component` taken together, "" when nothing is (a type
  /// that registers no check takes every value its fields can hold).
  std::string Problem(const Component& component) const { return check_ ? check_(component) : std::string(); }

private:
  template <class T>
  friend class TypeBuilder;
  friend class ComponentRegistry;

  std::string name_;
  std::type_index cppType_ = typeid(void);
  std::function<std::unique_ptr<Component>()> make_;
  bool (*isInstance_)(const Component&) = nullptr;
  bool hasUpdate_ = false;
  bool hasFixedUpdate_ = false;
  bool hasContactHooks_ = false;
  bool hasPointerHooks_ = false;
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
  std::function<std::string(const Component&)> check_;
  std::unique_ptr<Component> prototype_;
};

template <class T>
class TypeBuilder;

/// Collects the fields and operations of type T into a TypeInfo. The registration function of
/// a component receives one.
template <class T>
class TypeBuilder {
public:
  TypeBuilder(TypeInfo& info, T& prototype) : info_(info), prototype_(prototype) {}

  /// Registers a field; its default is the value a new instance has.
  template <class C, class M>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Field(std::string name, M C::*member, FieldUse use = FieldUse::Content) {
    C& self = prototype_;
    const auto* base = reinterpret_cast<const char*>(static_cast<const Component*>(&prototype_));
    const auto* field = reinterpret_cast<const char*>(&(self.*member));
    info_.fields_.push_back({std::move(name), &FieldTraits<M>::Codec(), field - base, use});
    return *this;
  }

  /// Registers an operation with no argument or one int, float or string argument.
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Op(std::string name, void (C::*method)()) {
    return Add(std::move(name), ArgKind::None, [method](Component& c, const OpArg&) { (static_cast<T&>(c).*method)(); });
  }
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Op(std::string name, void (C::*method)(int32_t)) {
    return Add(std::move(name), ArgKind::Int,
               [method](Component& c, const OpArg& arg) { (static_cast<T&>(c).*method)(std::get<int32_t>(arg)); });
  }
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Op(std::string name, void (C::*method)(float)) {
    return Add(std::move(name), ArgKind::Float,
               [method](Component& c, const OpArg& arg) { (static_cast<T&>(c).*method)(std::get<float>(arg)); });
  }
  template <class C>
    requires std::is_base_of_v<C, T>
  TypeBuilder& Op(std::string name, void (C::*method)(const std::string&)) {
    return Add(std::move(name), ArgKind::String, [method](Component& c, const OpArg& arg) {
      (static_cast<T&>(c).*method)(std::get<std::string>(arg));
    });
  }

  /// Registers the check loaded fields must pass: it returns what is wrong, "" when nothing.
  TypeBuilder& Check(std::string (*check)(const T&)) {
    info_.check_ = [check](const Component& c) { return check(static_cast<const T&>(c)); };
    return *this;
  }

  /// Takes over the fields and operations of a registered base class, in front of its own.
  template <class Base>
    requires std::is_base_of_v<Base, T>
  TypeBuilder& Inherit() {
    static_assert(!std::is_same_v<Base, T>, "a type cannot inherit from itself");
    // Called directly rather than through RegistrationOf: static initialisers of different
    // files run in no set order, so the base may not have been registered yet.
    TypeBuilder<Base> base(info_, prototype_);
    Base::RegisterType(base);
    return *this;
  }

private:
  template <class U>
  friend class TypeBuilder;

  TypeBuilder& Add(std::string name, ArgKind arg, std::function<void(Component&, const OpArg&)> invoke) {
    info_.operations_.push_back({std::move(name), arg, std::move(invoke)});
    return *this;
  }

  TypeInfo& info_;
  T& prototype_;
};

/// Every component type the engine can make, load, clone and dump, by name and by C++ type.
class ComponentRegistry {
public:
  static ComponentRegistry& Global();

  /// Registers T under `name` with its registration function. Returns true (for static use).
  template <class T>
  bool Add(std::string name, void (*registration)(TypeBuilder<T>&)) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    auto info = std::make_unique<TypeInfo>();
    info->name_ = std::move(name);
    info->cppType_ = typeid(T);
    info->isInstance_ = [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; };
    // A type takes Update only when it (or a base below Component) declares one.
    info->hasUpdate_ = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    info->hasFixedUpdate_ = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    info->hasContactHooks_ = !std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Collider&)> ||
                             !std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Collider&)> ||
                             !std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>;
    info->hasPointerHooks_ = !std::is_same_v<decltype(&T::OnPointerDown), void (Component::*)(const PointerEvent&)> ||
                             !std::is_same_v<decltype(&T::OnPointerUp), void (Component::*)(const PointerEvent&)>;
    if constexpr (!std::is_abstract_v<T>) {
      info->make_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
      info->prototype_ = std::make_unique<T>();
      TypeBuilder<T> builder(*info, static_cast<T&>(*info->prototype_));
      registration(builder);
    }
    Insert(std::move(info));
    return true;
  }

  /// The type registered under `name`, or nullptr.
  const TypeInfo* Find(std::string_view name) const;
  /// The type registered for a C++ type, or nullptr.
  const TypeInfo* Find(std::type_index type) const;
  template <class T>
  const TypeInfo* Of() const {
    return Find(std::type_index(typeid(T)));
  }
  /// Every registered type, by name.
  std::vector<const TypeInfo*> All() const;
  /// The registered type of a component's dynamic type; a bare description (no fields, no
  /// operations) for a type that was never registered, such as Transform.
  const TypeInfo& TypeOf(const Component& component);

private:
  void Insert(std::unique_ptr<TypeInfo> info);

  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, const TypeInfo*> byType_;
  std::map<std::type_index, std::unique_ptr<TypeInfo>> unregistered_;
};

}  // namespace rubble

/// Declares, inside a component class, the registration function that RUBBLE_REGISTER defines.
/// Being a member, it may register private fields.
#define RUBBLE_COMPONENT(Type) \
public:                        \
  static void RegisterType(::rubble::TypeBuilder<Type>& type);

/// Registers a component type with the registry, next to the class, in its .cpp file:
///
///     RUBBLE_REGISTER(OnEnableDestroyAfterTime, type) {
///       type.Field("timer", &OnEnableDestroyAfterTime::timer);
///     }
#define RUBBLE_REGISTER(Type, builder)                                                                       \
  static const bool rubbleRegistered_##Type [[maybe_unused]] =                                               \
      ::rubble::ComponentRegistry::Global().Add<Type>(#Type, &Type::RegisterType);                           \
  void Type::RegisterType([[maybe_unused]] ::rubble::TypeBuilder<Type>& builder)
