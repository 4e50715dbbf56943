#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/SpriteRef.h"

namespace rubble {
class Image;
}  // namespace rubble

namespace rubble::game {

/// The pause screen's debris row: one button a level (low, medium, high), the stored one
/// highlighted. A choice is stored at once and applies to the structures that break from then
/// on; those already broken keep their pieces.
class DebrisSettings final : public Behaviour {
  RUBBLE_COMPONENT(DebrisSettings)
public:
  /// The buttons' images, for low, medium and high; the texts below each are their labels.
  std::vector<Ref<Image>> buttons;
  /// The highlighted button's sprite and label colour.
  SpriteRef selectedSprite;
  glm::vec4 selectedLabelColour{0.09f, 0.106f, 0.137f, 1};
  /// The other buttons' sprite and label colour.
  SpriteRef otherSprite;
  glm::vec4 otherLabelColour{1, 1, 1, 1};

  /// Highlights the stored level whenever the row is shown.
  void OnEnable() override;
  /// Clicks, stores debris level `level` (0 low, 1 medium, 2 high) and highlights it; any
  /// other number is refused and changes nothing.
  void SetDebris(int32_t level);

private:
  void Highlight(std::size_t selected);
};

}  // namespace rubble::game
