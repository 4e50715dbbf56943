#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/assets/Sprite.h"

namespace rubble {

/// Makes the sprite a recipe (a `rubble-sprite` document, see content/sprites/README.md)
/// describes, rasterising its shapes. The format and version are checked by whoever read the
/// file; throws ContentError naming `file` and the key for anything else that is wrong.
Sprite MakeSpriteFromRecipe(const nlohmann::json& recipe, const std::string& file);

}  // namespace rubble
