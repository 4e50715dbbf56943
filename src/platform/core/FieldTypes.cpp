/*
 * Converts field values between JSON and C++, and carries operation bindings into dumps and
 * clones. The readers check kind and range and throw FieldError instead of returning a partial
 * value. JSON numbers bound for float fields pass through one finite check, shared by vectors,
 * rotations, curves and gradients. Bindings build on these readers: they look up the component
 * type and operation in the global registry, then resolve the target object, so a component type
 * must be registered before content that binds to it is loaded.
 */
#include "platform/core/FieldTypes.h"

#include <cmath>
#include <limits>

#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"
#include "platform/core/Registry.h"
#include "platform/core/Transform.h"

namespace rubble {

// The twin pointer counts only when the object's epoch matches this map's. Marks left by another
// clone pass are therefore ignored without being cleared, as long as each pass has its own epoch.
Object* CloneMap::Map(const Object* original) const {
  if (!original || original->cloneEpoch_ != epoch_) return nullptr;
  return original->cloneTwin_;
}

// A component is written as its owner's path alone, so two components of one object give the same
// text. Null and other kinds of object give null.
nlohmann::json ReferenceToJson(const Object* target) {
  if (!target) return nullptr;
  if (const auto* object = dynamic_cast<const SceneObject*>(target)) return object->Path();
  if (const auto* component = dynamic_cast<const Component*>(target)) return component->Owner().Path();
  return nullptr;
}

std::string JsonKind(const nlohmann::json& value) {
  // Integers also answer true to is_number, so this test has to come first.
  if (value.is_number_integer()) return "an integer";
  if (value.is_number()) return "a number";
  if (value.is_string()) return "a string";
  if (value.is_boolean()) return "a boolean";
  if (value.is_array()) return "a list";
  if (value.is_object()) return "an object";
  return "null";
}

// Transform and Component are answered before the registry is asked; a type it does not know gets
// the generic lower-case word.
std::string ComponentTypeName(std::type_index type) {
  if (type == typeid(Transform)) return "Transform";
  if (type == typeid(Component)) return "Component";
  if (const TypeInfo* info = ComponentRegistry::Global().Find(type)) return info->Name();
  return "component";
}

namespace fieldjson {
namespace {

float Number(const nlohmann::json& value) {
  if (!value.is_number()) throw FieldError("expected a number, got " + JsonKind(value));
  // Finite as the float it is kept as: 1e39 is a double but no float.
  const double number = value.get<double>();
  // Written as a negated "<=" so that NaN, which fails every comparison, is refused along with
  // values that are too large.
  if (!(std::abs(number) <= std::numeric_limits<float>::max()))
    throw FieldError("expected a finite number, got " + value.dump());
  return static_cast<float>(number);
}

template <int N>
glm::vec<N, float> Vector(const nlohmann::json& value) {
  // The exact size is checked first, so the loop below cannot index past the list and extra
  // numbers are not silently dropped.
  if (!value.is_array() || value.size() != N)
    throw FieldError("expected a list of " + std::to_string(N) + " numbers, got " + JsonKind(value));
  glm::vec<N, float> result;
  for (int i = 0; i < N; ++i) result[i] = Number(value[static_cast<std::size_t>(i)]);
  return result;
}

template <int N>
nlohmann::json VectorJson(const glm::vec<N, float>& value) {
  nlohmann::json list = nlohmann::json::array();
  for (int i = 0; i < N; ++i) list.push_back(FloatToJson(value[i]));
  return list;
}

// Gives 0 to 15, or -1 for anything that is not a hex digit, which the caller must test before
// combining digits.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ToBool(const nlohmann::json& value) {
  if (!value.is_boolean()) throw FieldError("expected true or false, got " + JsonKind(value));
  return value.get<bool>();
}

int32_t ToInt(const nlohmann::json& value) {
  // A value written 3.0 is refused here, because the JSON library parses it as floating point.
  if (!value.is_number_integer()) throw FieldError("expected an integer, got " + JsonKind(value));
  const auto number = JsonInt64(value);
  // The wider integer is compared before narrowing: 2147483648 throws instead of wrapping to a
  // negative number.
  if (!number || *number < INT32_MIN || *number > INT32_MAX) throw FieldError("integer out of range");
  return static_cast<int32_t>(*number);
}

float ToFloat(const nlohmann::json& value) { return Number(value); }

std::string ToString(const nlohmann::json& value) {
  if (!value.is_string()) throw FieldError("expected a string, got " + JsonKind(value));
  return value.get<std::string>();
}

glm::vec2 ToVec2(const nlohmann::json& value) { return Vector<2>(value); }
glm::vec3 ToVec3(const nlohmann::json& value) { return Vector<3>(value); }

glm::vec4 ToVec4(const nlohmann::json& value) {
  // Colours may be written "#rrggbb" or "#rrggbbaa".
  if (value.is_string()) {
    const std::string text = value.get<std::string>();
    if ((text.size() == 7 || text.size() == 9) && text[0] == '#') {
      // Alpha starts at 1, so the six-digit form is opaque.
      glm::vec4 colour{0, 0, 0, 1};
      // Each pass reads two digits into one channel: "#ff8000" gives 255, 128 and 0, stored as 1,
      // about 0.502 and 0. The accepted lengths, 7 and 9, ensure that text[i + 1] exists.
      for (std::size_t i = 1, channel = 0; i < text.size(); i += 2, ++channel) {
        const int high = HexDigit(text[i]);
        const int low = HexDigit(text[i + 1]);
        if (high < 0 || low < 0) throw FieldError("bad colour \"" + text + "\"");
        colour[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
      }
      return colour;
    }
    throw FieldError("bad colour \"" + text + "\"");
  }
  return Vector<4>(value);
}

glm::quat ToQuat(const nlohmann::json& value) {
  // An object without "euler" falls through to the four-number reader, which refuses it.
  if (value.is_object() && value.contains("euler")) return EulerDegrees(Vector<3>(value["euler"]));
  const glm::vec4 xyzw = Vector<4>(value);
  // Content lists x, y, z, w, while this constructor takes w first.
  const glm::quat rotation(xyzw.w, xyzw.x, xyzw.y, xyzw.z);
  const float length = glm::length(rotation);
  // Finite parts can still overflow when squared: 1e20 squared is beyond float, and dividing by an
  // infinite length would wipe out the rotation.
  if (!std::isfinite(length)) throw FieldError("a rotation's length is too large for a number");
  if (length < 1e-6f) throw FieldError("a rotation cannot be zero");
  // Normalised here, so [0, 0, 0, 2] loads as [0, 0, 0, 1].
  return rotation / length;
}

AnimationCurve ToCurve(const nlohmann::json& value) {
  // Accepts a bare list or an object holding it under "keys"; any other object fails the list
  // check below.
  const nlohmann::json& keys = value.is_object() && value.contains("keys") ? value["keys"] : value;
  if (!keys.is_array()) throw FieldError("expected a curve (a list of keys), got " + JsonKind(value));
  std::vector<CurveKey> loaded;
  for (const auto& key : keys) {
    if (key.is_array()) {
      if (key.size() != 2 && key.size() != 4) throw FieldError("a curve key is [time, value] or [time, value, in, out]");
      // The two-number form leaves both tangents at 0.
      CurveKey k{Number(key[0]), Number(key[1]), 0, 0};
      if (key.size() == 4) {
        k.inTangent = Number(key[2]);
        k.outTangent = Number(key[3]);
      }
      loaded.push_back(k);
    } else if (key.is_object()) {
      // Missing members count as 0, so {} is a key at time 0 with value 0. A member that is
      // present but null is still refused by Number.
      loaded.push_back({Number(key.value("time", nlohmann::json(0))), Number(key.value("value", nlohmann::json(0))),
                        Number(key.value("inTangent", nlohmann::json(0))),
                        Number(key.value("outTangent", nlohmann::json(0)))});
    } else {
      throw FieldError("bad curve key, got " + JsonKind(key));
    }
  }
  // Keys are passed on in the order given; nothing here sorts them or refuses an empty list.
  return AnimationCurve(std::move(loaded));
}

ColorGradient ToGradient(const nlohmann::json& value) {
  if (!value.is_array()) throw FieldError("expected a gradient (a list of [time, colour] keys), got " + JsonKind(value));
  std::vector<ColorGradient::Key> keys;
  for (const auto& key : value) {
    if (!key.is_array() || key.size() != 2) throw FieldError("a gradient key is [time, colour]");
    // ToVec4 reads the colour, so a key may also use the "#rrggbb" form.
    keys.push_back({Number(key[0]), ToVec4(key[1])});
  }
  return ColorGradient(std::move(keys));
}

nlohmann::json FromBool(const bool& value) { return value; }
nlohmann::json FromInt(const int32_t& value) { return value; }
nlohmann::json FromFloat(const float& value) { return FloatToJson(value); }
nlohmann::json FromString(const std::string& value) { return value; }
nlohmann::json FromVec2(const glm::vec2& value) { return VectorJson<2>(value); }
nlohmann::json FromVec3(const glm::vec3& value) { return VectorJson<3>(value); }
nlohmann::json FromVec4(const glm::vec4& value) { return VectorJson<4>(value); }
// Written x, y, z, w, the order ToQuat reads.
nlohmann::json FromQuat(const glm::quat& value) {
  return {FloatToJson(value.x), FloatToJson(value.y), FloatToJson(value.z), FloatToJson(value.w)};
}
nlohmann::json FromCurve(const AnimationCurve& value) {
  nlohmann::json keys = nlohmann::json::array();
  // The four-number form is always used, since ToCurve would read a two-number key back with zero
  // tangents.
  for (const CurveKey& key : value.Keys())
    keys.push_back({FloatToJson(key.time), FloatToJson(key.value), FloatToJson(key.inTangent), FloatToJson(key.outTangent)});
  return keys;
}

nlohmann::json FromGradient(const ColorGradient& value) {
  nlohmann::json keys = nlohmann::json::array();
  // Spelled as a list: a pair whose first item is text ("inf") would make an object.
  for (const auto& key : value.Keys()) keys.push_back(nlohmann::json::array({FloatToJson(key.time), FromVec4(key.colour)}));
  return keys;
}

}  // namespace fieldjson

// Everything that can be refused is checked before the field is touched, so a throw leaves the old
// binding whole. Null is refused as well: a binding cannot be cleared this way.
void BindingCodec::Load(void* field, const nlohmann::json& value, ReferenceResolver& refs) const {
  if (!value.is_object()) throw FieldError("expected a binding {target, component, operation, arg}, got " + JsonKind(value));
  // Indexing a const JSON object with a missing key is undefined, so presence is checked before
  // the reads below.
  for (const char* key : {"target", "component", "operation"})
    if (!value.contains(key)) throw FieldError(std::string("a binding needs \"") + key + "\"");
  const std::string typeName = fieldjson::ToString(value["component"]);
  const std::string operationName = fieldjson::ToString(value["operation"]);
  const TypeInfo* type = ComponentRegistry::Global().Find(typeName);
  if (!type) throw FieldError("binding to unknown component type \"" + typeName + "\"");
  const OperationInfo* operation = type->FindOperation(operationName);
  if (!operation) throw FieldError(typeName + " has no operation \"" + operationName + "\"");
  // A missing "arg" is treated as null, and the operation's argument kind decides whether that is
  // accepted.
  const nlohmann::json argument = value.value("arg", nlohmann::json(nullptr));
  const auto arg = ArgFromJson(operation->arg, argument);
  if (!arg)
    throw FieldError(typeName + "." + operationName + " takes " + std::string(ArgKindName(operation->arg)) +
                     ", got " + JsonKind(argument));

  SceneObject& object = refs.ResolveObject(value["target"]);
  Component* target = nullptr;
  // When several components match, the first in list order becomes the target.
  for (const auto& component : object.Components())
    if (type->IsInstance(*component)) {
      target = component.get();
      break;
    }
  if (!target) throw FieldError("object \"" + object.Path() + "\" has no " + typeName);

  auto& binding = *static_cast<OperationBinding*>(field);
  binding.target = Ref<Component>(target);
  // Keeps the type name as content gave it, which is also the name that Dump writes.
  binding.component = typeName;
  binding.operation = operationName;
  binding.arg = *arg;
}

nlohmann::json BindingCodec::Dump(const void* field) const {
  const auto& binding = *static_cast<const OperationBinding*>(field);
  return {{"target", ReferenceToJson(binding.target.Get())},
          {"component", binding.component},
          {"operation", binding.operation},
          {"arg", ArgToJson(binding.arg)}};
}

void BindingCodec::Copy(void* target, const void* source, const CloneMap& map) const {
  const auto& from = *static_cast<const OperationBinding*>(source);
  auto& to = *static_cast<OperationBinding*>(target);
  // Copies everything first, so a target outside the cloned hierarchy stays shared with the
  // original. Only a target inside it is then switched to its copy: a cloned panel's button drives
  // the cloned panel, not the first one.
  to = from;
  if (Object* copy = map.Map(from.target.Get())) to.target = Ref<Component>(static_cast<Component*>(copy));
}

std::optional<std::string> BindingCodec::Locate(const void* field, const void* address) const {
  const auto& binding = *static_cast<const OperationBinding*>(field);
  // The reference sits inside the binding, so its address is compared rather than the field's, and
  // the suffix names that member.
  if (&binding.target == address) return std::string(".target");
  return std::nullopt;
}

}  // namespace rubble
