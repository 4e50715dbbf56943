#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/SpriteRef.h"
#include "platform/ui/Image.h"

namespace rubble::game {

/// Puts a set of images back to one sprite whenever its own object becomes active, or when
/// asked.
class OnEnableCheckSprites final : public Behaviour {
  RUBBLE_COMPONENT(OnEnableCheckSprites)
public:
  /// The images reset, in list order.
  std::vector<Ref<Image>> objs;
  /// The sprite they are reset to.
  SpriteRef s1;

  void OnEnable() override;

  /// Sets the sprite of every image of objs, in list order, to s1.
  void ResetSprites();
};

}  // namespace rubble::game
