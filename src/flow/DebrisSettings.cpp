/*
 * Stores the player's choice of debris level and paints the row of buttons to match. The level's
 * enum number doubles as the index into `buttons`, so enum order and list order must agree.
 * Showing the row and choosing a level both end in Highlight.
 */
#include "flow/DebrisSettings.h"

#include <stdexcept>
#include <string>

#include "audio/SoundManager.h"
#include "flow/DebrisLevel.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace rubble::game {

RUBBLE_REGISTER(DebrisSettings, type) {
  type.Field("buttons", &DebrisSettings::buttons)
      .Field("selectedSprite", &DebrisSettings::selectedSprite)
      .Field("selectedLabelColour", &DebrisSettings::selectedLabelColour)
      .Field("otherSprite", &DebrisSettings::otherSprite)
      .Field("otherLabelColour", &DebrisSettings::otherLabelColour)
      .Op("SetDebris", &DebrisSettings::SetDebris);
}

void DebrisSettings::OnEnable() { Highlight(static_cast<std::size_t>(StoredDebrisLevel(Service<PrefsStore>()))); }

void DebrisSettings::SetDebris(int32_t level) {
  if (level < static_cast<int32_t>(DebrisLevel::Low) || level > static_cast<int32_t>(DebrisLevel::High))
    throw std::out_of_range("no debris level " + std::to_string(level) + " (0 low, 1 medium, 2 high)");
  SoundManager::instance->Click();
  StoreDebrisLevel(Service<PrefsStore>(), static_cast<DebrisLevel>(level));
  Highlight(static_cast<std::size_t>(level));
}

void DebrisSettings::Highlight(std::size_t selected) {
  // Repaints the whole row, so the previous choice need not be remembered: with 2 selected,
  // buttons 0 and 1 get the other look and button 2 the selected one.
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    Image& image = *buttons[i];
    const bool on = i == selected;
    image.sprite = on ? selectedSprite : otherSprite;
    for (Text* label : image.Owner().GetComponentsInChildren<Text>(true))
      label->colour = on ? selectedLabelColour : otherLabelColour;
  }
}

}  // namespace rubble::game
