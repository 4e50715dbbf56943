/*
 * Registers Text under Graphic and exposes its four fields by their names.
 */
#include "platform/ui/Text.h"

namespace rubble {

RUBBLE_REGISTER(Text, type) {
  type.Inherit<Graphic>()
      .Field("text", &Text::text)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("bold", &Text::bold);
}

}  // namespace rubble
