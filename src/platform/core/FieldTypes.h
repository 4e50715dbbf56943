/*
 * Turns untyped field addresses into typed loads, dumps and copies. Each codec casts the `void*`
 * it receives to the one C++ type it was built for, so a field must be paired with the codec of
 * exactly its own type. FieldTraits<T>::Codec() makes that choice at compile time and returns a
 * function-local static, shared by the fields of that type. Lists delegate to their element's
 * codec, so nested types compose. Content that doesn't fit is reported as a FieldError, which
 * lists prefix with the entry's index on its way up.
 */
#pragma once

// The codecs of every C++ type a registered field can have. Other engine modules add their own
// types (sprites, clips, materials...) by specialising FieldTraits next to the type.

#include <cstdint>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/AnimationCurve.h"
#include "platform/core/ColorGradient.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/OperationBinding.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneObject.h"

namespace rubble {

/// What a reference shows in dumps: its target's object path, or null when empty or destroyed.
nlohmann::json ReferenceToJson(const Object* target);
/// "json type name" of a value, for messages ("string", "number", "array"...).
std::string JsonKind(const nlohmann::json& value);
/// The registered name of a component type for messages, or "component".
std::string ComponentTypeName(std::type_index type);

/// A codec for plain values, from a pair of conversion functions.
template <class T, T (*FromJson)(const nlohmann::json&), nlohmann::json (*ToJson)(const T&)>
class ValueCodec final : public FieldCodec {
public:
  explicit ValueCodec(std::string name) : name_(std::move(name)) {}
  std::string TypeName() const override { return name_; }
  // The conversion finishes before the assignment, so a FromJson that throws leaves the field as
  // it was.
  void Load(void* field, const nlohmann::json& value, ReferenceResolver&) const override {
    *static_cast<T*>(field) = FromJson(value);
  }
  nlohmann::json Dump(const void* field) const override { return ToJson(*static_cast<const T*>(field)); }
  // The clone map goes unused: a value handled here is copied by plain assignment, with no
  // reference to redirect.
  void Copy(void* target, const void* source, const CloneMap&) const override {
    *static_cast<T*>(target) = *static_cast<const T*>(source);
  }

private:
  std::string name_;
};

namespace fieldjson {
bool ToBool(const nlohmann::json& value);
int32_t ToInt(const nlohmann::json& value);
float ToFloat(const nlohmann::json& value);
std::string ToString(const nlohmann::json& value);
glm::vec2 ToVec2(const nlohmann::json& value);
glm::vec3 ToVec3(const nlohmann::json& value);
glm::vec4 ToVec4(const nlohmann::json& value);
glm::quat ToQuat(const nlohmann::json& value);
AnimationCurve ToCurve(const nlohmann::json& value);
ColorGradient ToGradient(const nlohmann::json& value);
// These take even a bool or a float by const reference because ValueCodec expects a `json
// (*)(const T&)`; a by-value signature would not match the template parameter.
nlohmann::json FromBool(const bool& value);
nlohmann::json FromInt(const int32_t& value);
nlohmann::json FromFloat(const float& value);
nlohmann::json FromString(const std::string& value);
nlohmann::json FromVec2(const glm::vec2& value);
nlohmann::json FromVec3(const glm::vec3& value);
nlohmann::json FromVec4(const glm::vec4& value);
nlohmann::json FromQuat(const glm::quat& value);
nlohmann::json FromCurve(const AnimationCurve& value);
nlohmann::json FromGradient(const ColorGradient& value);
}  // namespace fieldjson

// The conversion functions are template arguments, not stored pointers, so each use yields a
// distinct codec class whose only data is its name.
#define RUBBLE_VALUE_FIELD(CppType, Name, From, To)                                                   \
  template <>                                                                                         \
  struct FieldTraits<CppType> {                                                                       \
    static const FieldCodec& Codec() {                                                                \
      static const ValueCodec<CppType, &fieldjson::From, &fieldjson::To> codec(Name);                 \
      return codec;                                                                                   \
    }                                                                                                 \
  };

RUBBLE_VALUE_FIELD(bool, "bool", ToBool, FromBool)
RUBBLE_VALUE_FIELD(int32_t, "int", ToInt, FromInt)
RUBBLE_VALUE_FIELD(float, "float", ToFloat, FromFloat)
RUBBLE_VALUE_FIELD(std::string, "string", ToString, FromString)
RUBBLE_VALUE_FIELD(glm::vec2, "vec2", ToVec2, FromVec2)
RUBBLE_VALUE_FIELD(glm::vec3, "vec3", ToVec3, FromVec3)
RUBBLE_VALUE_FIELD(glm::vec4, "vec4", ToVec4, FromVec4)
RUBBLE_VALUE_FIELD(glm::quat, "quat", ToQuat, FromQuat)
RUBBLE_VALUE_FIELD(AnimationCurve, "curve", ToCurve, FromCurve)
RUBBLE_VALUE_FIELD(ColorGradient, "gradient", ToGradient, FromGradient)
#undef RUBBLE_VALUE_FIELD

/// Loads a reference value into a typed reference: the object itself, its transform, or its
/// first component of type T.
template <class T>
Ref<T> ReferenceFromJson(const nlohmann::json& value, ReferenceResolver& refs) {
  // An explicit null is a valid empty reference and never reaches the resolver.
  if (value.is_null()) return {};
  try {
    SceneObject& object = refs.ResolveObject(value);
    if constexpr (std::is_same_v<T, SceneObject>) {
      return Ref<T>(&object);
    } else {
      Ref<T> component = object.GetComponent<T>();
      // Thrown inside the try on purpose: a missing component then gets the same treatment below
      // as an object that could not be resolved.
      if (!component)
        throw FieldError("object \"" + object.Path() + "\" has no " + ComponentTypeName(typeid(T)));
      return component;
    }
  } catch (const FieldError& error) {
    // The resolver decides whether this failure is tolerated. If not, the bare `throw` passes on
    // the original error unchanged.
    if (refs.LeaveEmpty(error)) return {};
    throw;
  }
}

/// A safe reference to a scene object, a transform or a component of type T.
template <class T>
class RefCodec final : public FieldCodec {
public:
  std::string TypeName() const override {
    if constexpr (std::is_same_v<T, SceneObject>) return "ref<SceneObject>";
    else return "ref<" + ComponentTypeName(typeid(T)) + ">";
  }
  void Load(void* field, const nlohmann::json& value, ReferenceResolver& refs) const override {
    *static_cast<Ref<T>*>(field) = ReferenceFromJson<T>(value, refs);
  }
  nlohmann::json Dump(const void* field) const override {
    // Get() yields nullptr for a destroyed target as well as for an empty reference, so a stale
    // handle is never followed.
    return ReferenceToJson(static_cast<const Ref<T>*>(field)->Get());
  }
  // If the map has a copy of the target, the new field points at that copy; otherwise it keeps the
  // original handle. For example, when a parent and child are cloned together and the map knows
  // the child, the cloned parent refers to the cloned child, not the old one. The cast is
  // unchecked and relies on a copy having the same type as its original.
  void Copy(void* target, const void* source, const CloneMap& map) const override {
    const auto& original = *static_cast<const Ref<T>*>(source);
    Object* copy = map.Map(original.Get());
    *static_cast<Ref<T>*>(target) = copy ? Ref<T>(static_cast<T*>(copy)) : original;
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static const FieldCodec& Codec() {
    static const RefCodec<T> codec;
    return codec;
  }
};

/// A list of any field type.
template <class T>
class ListCodec final : public FieldCodec {
  // ListCodec hands the address of each element to the element's codec, but std::vector<bool>
  // packs its values into bits and has no bool objects to point at.
  static_assert(!std::is_same_v<T, bool>, "std::vector<bool> cannot be a field; use a list of ints");

public:
  std::string TypeName() const override { return "list<" + Element().TypeName() + ">"; }
  void Load(void* field, const nlohmann::json& value, ReferenceResolver& refs) const override {
    if (!value.is_array()) throw FieldError("expected a list, got " + JsonKind(value));
    // Entries load into a separate vector that is moved into the field only at the end, so a bad
    // entry leaves the old list whole.
    std::vector<T> loaded(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
      try {
        Element().Load(&loaded[i], value[i], refs);
      } catch (const FieldError& error) {
        // Prefixes accumulate through nested lists: a failure in the first item of the third inner
        // list reads "entry 2: entry 0: ...".
        throw FieldError("entry " + std::to_string(i) + ": " + error.what());
      }
    }
    *static_cast<std::vector<T>*>(field) = std::move(loaded);
  }
  nlohmann::json Dump(const void* field) const override {
    // Starting from an explicit array makes an empty list dump as [] and not as null.
    nlohmann::json list = nlohmann::json::array();
    for (const T& element : *static_cast<const std::vector<T>*>(field)) list.push_back(Element().Dump(&element));
    return list;
  }
  void Copy(void* target, const void* source, const CloneMap& map) const override {
    const auto& from = *static_cast<const std::vector<T>*>(source);
    auto& to = *static_cast<std::vector<T>*>(target);
    // Only the size is matched here. Elements are then copied one by one through their codec,
    // because assigning the whole vector would leave references pointing at the originals.
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) Element().Copy(&to[i], &from[i], map);
  }
  // Asks each element in turn whether it holds the address and puts its index before the answer,
  // so the path builds from the inside out: in a list of lists, "[1]..." found within entry 3
  // becomes "[3][1]...".
  std::optional<std::string> Locate(const void* field, const void* address) const override {
    const auto& list = *static_cast<const std::vector<T>*>(field);
    for (std::size_t i = 0; i < list.size(); ++i)
      if (auto inner = Element().Locate(&list[i], address)) return "[" + std::to_string(i) + "]" + *inner;
    return std::nullopt;
  }

private:
  // A type's FieldTraits specialisation must be declared before a list of that type is first
  // instantiated.
  static const FieldCodec& Element() { return FieldTraits<T>::Codec(); }
};

template <class T>
struct FieldTraits<std::vector<T>> {
  static const FieldCodec& Codec() {
    static const ListCodec<T> codec;
    return codec;
  }
};

/// The content names of an enum's values: specialise with
///     static constexpr std::pair<E, const char*> kValues[] = {{E::A, "a"}, ...};
/// and the enum can be a field, written by name in content and dumps.
template <class E>
struct EnumNames;

template <class E>
class EnumCodec final : public FieldCodec {
public:
  explicit EnumCodec(std::string name) : name_(std::move(name)) {}
  std::string TypeName() const override { return name_; }
  void Load(void* field, const nlohmann::json& value, ReferenceResolver&) const override {
    // Names must match exactly, including case. A value that is not a string skips the search and
    // ends in the same error as an unknown name.
    if (value.is_string())
      for (const auto& [item, text] : EnumNames<E>::kValues)
        if (value.get<std::string>() == text) {
          *static_cast<E*>(field) = item;
          return;
        }
    // With the names "a" and "b" and the input 3, the message is: expected one of "a", "b", got 3.
    std::string allowed;
    for (const auto& [item, text] : EnumNames<E>::kValues) allowed += (allowed.empty() ? "\"" : ", \"") + std::string(text) + "\"";
    throw FieldError("expected one of " + allowed + ", got " + value.dump());
  }
  nlohmann::json Dump(const void* field) const override {
    // The first entry with this value wins, so a second name listed later for the same value can
    // be loaded but is dumped under the first.
    for (const auto& [item, text] : EnumNames<E>::kValues)
      if (*static_cast<const E*>(field) == item) return text;
    // A value absent from kValues has no name to write and dumps as null.
    return nullptr;
  }
  void Copy(void* target, const void* source, const CloneMap&) const override {
    *static_cast<E*>(target) = *static_cast<const E*>(source);
  }

private:
  std::string name_;
};

// Applies to enums that have no specialisation of their own. EnumNames is only declared in
// general, so using an enum as a field without specialising it fails to compile.
template <class E>
  requires std::is_enum_v<E>
struct FieldTraits<E> {
  static const FieldCodec& Codec() {
    static const EnumCodec<E> codec("enum");
    return codec;
  }
};

/// An operation bound in content (a button's click, a slider's value change).
class BindingCodec final : public FieldCodec {
public:
  std::string TypeName() const override { return "binding"; }
  void Load(void* field, const nlohmann::json& value, ReferenceResolver& refs) const override;
  nlohmann::json Dump(const void* field) const override;
  void Copy(void* target, const void* source, const CloneMap& map) const override;
  std::optional<std::string> Locate(const void* field, const void* address) const override;
};

// Together with the std::vector specialisation above, this also makes lists of bindings usable as
// fields.
template <>
struct FieldTraits<OperationBinding> {
  static const FieldCodec& Codec() {
    static const BindingCodec codec;
    return codec;
  }
};

}  // namespace rubble
