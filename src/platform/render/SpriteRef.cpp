#include "platform/render/SpriteRef.h"

#include <stdexcept>

#include "platform/scene/ContentLibrary.h"

namespace rubble {

SpriteRef::SpriteRef(std::string name) : name_(std::move(name)) {
  // Sprite files will be read from below the content root, so a name must not reach outside it.
  if (!name_.empty() && !IsSafeContentName(name_)) throw std::invalid_argument("bad sprite name \"" + name_ + "\"");
}

namespace fieldjson {

SpriteRef ToSprite(const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (!value.is_string()) throw FieldError("expected a sprite name, got " + JsonKind(value));
  const std::string name = value.get<std::string>();
  if (!name.empty() && !IsSafeContentName(name)) throw FieldError("bad sprite name " + value.dump());
  return SpriteRef(name);
}

nlohmann::json FromSprite(const SpriteRef& sprite) {
  if (sprite.IsEmpty()) return nullptr;
  return sprite.Name();
}

}  // namespace fieldjson
}  // namespace rubble
