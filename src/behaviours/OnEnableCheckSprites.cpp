/*
 * Writes one shared sprite into the listed images, either on its own activation or through
 * ResetSprites, which other components and content can call.
 */
#include "behaviours/OnEnableCheckSprites.h"

namespace rubble::game {

RUBBLE_REGISTER(OnEnableCheckSprites, type) {
  type.Field("objs", &OnEnableCheckSprites::objs)
      .Field("s1", &OnEnableCheckSprites::s1)
      .Op("ResetSprites", &OnEnableCheckSprites::ResetSprites);
}

void OnEnableCheckSprites::OnEnable() { ResetSprites(); }

void OnEnableCheckSprites::ResetSprites() {
  for (const Ref<Image>& image : objs) image->sprite = s1;
}

}  // namespace rubble::game
