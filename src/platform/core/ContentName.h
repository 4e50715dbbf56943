#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/FieldTypes.h"

namespace rubble {

/// Whether a content name is safe to turn into a path below the content root: letters,
/// digits, spaces, '_', '-', '.', and '/' between parts, with no empty, "." or ".." part.
bool IsSafeContentName(std::string_view name);

/// The name of a content asset of one kind: a sprite, an audio clip, a material. Whoever uses
/// it resolves the name; an empty name names nothing. `Kind::kWhat` says what kind in messages
/// ("a sprite") and `Kind::kField` names the field type in dumps ("sprite").
template <class Kind>
class ContentName {
public:
  /// Names nothing.
  ContentName() = default;
  /// Names `name` ("" for nothing); throws std::invalid_argument for a name that is not a
  /// plain content name, so no name can reach outside the content folder.
  explicit ContentName(std::string name) : name_(std::move(name)) {
    if (!name_.empty() && !IsSafeContentName(name_))
      throw std::invalid_argument("bad name \"" + name_ + "\" for " + std::string(Kind::kWhat));
  }

  /// The name, "" for nothing.
  const std::string& Name() const { return name_; }
  /// Whether nothing is named.
  bool IsEmpty() const { return name_.empty(); }

  friend bool operator==(const ContentName&, const ContentName&) = default;

private:
  std::string name_;
};

/// Content gives a name as a string (or null or "" for nothing); dumps show the name, or null.
template <class Kind>
class ContentNameCodec final : public FieldCodec {
public:
  std::string TypeName() const override { return Kind::kField; }
  void Load(void* field, const nlohmann::json& value, ReferenceResolver&) const override {
    auto& named = *static_cast<ContentName<Kind>*>(field);
    if (value.is_null()) {
      named = {};
      return;
    }
    if (!value.is_string())
      throw FieldError("expected " + std::string(Kind::kWhat) + " name, got " + JsonKind(value));
    const std::string name = value.get<std::string>();
    if (!name.empty() && !IsSafeContentName(name))
      throw FieldError("bad name " + value.dump() + " for " + std::string(Kind::kWhat));
    named = ContentName<Kind>(name);
  }
  nlohmann::json Dump(const void* field) const override {
    const auto& named = *static_cast<const ContentName<Kind>*>(field);
    return named.IsEmpty() ? nlohmann::json(nullptr) : nlohmann::json(named.Name());
  }
  void Copy(void* target, const void* source, const CloneMap&) const override {
    *static_cast<ContentName<Kind>*>(target) = *static_cast<const ContentName<Kind>*>(source);
  }
};

template <class Kind>
struct FieldTraits<ContentName<Kind>> {
  static const FieldCodec& Codec() {
    static const ContentNameCodec<Kind> codec;
    return codec;
  }
};

}  // namespace rubble
