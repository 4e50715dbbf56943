#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace rubble {

class Object;
class SceneObject;

/// A value that does not fit the field it is meant for. The loader adds the file, object,
/// component and field to the message.
class FieldError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

/// Turns reference values of content ({"ref": id}, {"template": "name"}, {"scene": "Path"}, or
/// an object path where the caller allows one) into objects.
class ReferenceResolver {
public:
  virtual ~ReferenceResolver() = default;
  /// The object a non-null reference value names; throws FieldError when it names none.
  virtual SceneObject& ResolveObject(const nlohmann::json& value) = 0;
  /// Whether a reference that cannot be set (`error` says why) is left empty, the rest of the
  /// value being set, instead of refusing the whole value. A resolver that says yes reports it.
  virtual bool LeaveEmpty(const FieldError& /*error*/) { return false; }
};

/// For reading values that may not hold references (settings, materials): any reference is
/// refused.
class NullResolver final : public ReferenceResolver {
public:
  SceneObject& ResolveObject(const nlohmann::json& value) override {
    throw FieldError("no reference can be given here, got " + value.dump());
  }
};

/// While a hierarchy is cloned: the copy of each original object and component.
class CloneMap {
public:
  explicit CloneMap(uint64_t epoch) : epoch_(epoch) {}
  /// The copy of `original` when it lies inside the cloned hierarchy, else nullptr.
  Object* Map(const Object* original) const;
  uint64_t Epoch() const { return epoch_; }

private:
  uint64_t epoch_;
};

/// How one C++ field type is loaded from content, shown in dumps and copied into clones.
/// Each field type has one codec, reached through FieldTraits<T>::Codec().
class FieldCodec {
public:
  virtual ~FieldCodec() = default;
  /// The type's name in messages and dumps: "float", "ref<Camera>", "list<ref<SceneObject>>".
  virtual std::string TypeName() const = 0;
  /// Sets the field from a JSON value; throws FieldError on a mismatch.
  virtual void Load(void* field, const nlohmann::json& value, ReferenceResolver& refs) const = 0;
  /// The field's value as JSON; references as object paths, null when empty or destroyed.
  virtual nlohmann::json Dump(const void* field) const = 0;
  /// Copies a field into a clone, remapping references that point inside the cloned hierarchy.
  virtual void Copy(void* target, const void* source, const CloneMap& map) const = 0;
  /// When `address` is a reference held by this field: "" for the field itself or "[i]" for
  /// an entry of a list. Lets the engine name the field behind a missing reference.
  virtual std::optional<std::string> Locate(const void* field, const void* address) const {
    if (field == address) return std::string();
    return std::nullopt;
  }
};

/// Specialised for every type that can be a registered field (see FieldTypes.h).
template <class T>
struct FieldTraits;

}  // namespace rubble
