#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/FieldTypes.h"

namespace rubble {

/// A sprite of the content, named by a plain content name ("ui/button", "joystick/knob").
/// The renderer resolves the name when it draws; an empty reference names no sprite (a plain
/// rectangle of the image's colour).
class SpriteRef {
public:
  /// No sprite.
  SpriteRef() = default;
  /// The sprite `name` ("" for none); throws std::invalid_argument for a name that is not a plain content name.
  explicit SpriteRef(std::string name);

  /// The sprite's name, "" for none.
  const std::string& Name() const { return name_; }
  /// Whether no sprite is named.
  bool IsEmpty() const { return name_.empty(); }

  /// Same sprite name.
  friend bool operator==(const SpriteRef&, const SpriteRef&) = default;

private:
  std::string name_;
};

namespace fieldjson {
/// A sprite from content: a plain content name, or null or "" for none.
SpriteRef ToSprite(const nlohmann::json& value);
/// A sprite as dumps show it: its name, or null for none.
nlohmann::json FromSprite(const SpriteRef& sprite);
}  // namespace fieldjson

template <>
struct FieldTraits<SpriteRef> {
  static const FieldCodec& Codec() {
    static const ValueCodec<SpriteRef, &fieldjson::ToSprite, &fieldjson::FromSprite> codec("sprite");
    return codec;
  }
};

}  // namespace rubble
