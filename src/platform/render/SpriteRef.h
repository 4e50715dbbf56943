#pragma once

#include "platform/core/ContentName.h"

namespace rubble {

struct SpriteKind {
  static constexpr const char* kWhat = "a sprite";
  static constexpr const char* kField = "sprite";
};

/// A sprite of the content by name ("ui/button", "icons/bomb"); the renderer resolves it when it
/// draws. An empty one names no sprite: a plain rectangle of the image's colour.
using SpriteRef = ContentName<SpriteKind>;

}  // namespace rubble
