#include "destruction/DebrisPreload.h"

#include <exception>
#include <string>

#include "destruction/DebrisDetail.h"
#include "platform/core/DebugLog.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(DebrisPreload, type) {}

void DebrisPreload::Start() {
  for (DebrisDetail* detail : Owner().GetComponentsInChildren<DebrisDetail>(true)) {
    // One bad structure must not leave the rest of the town unread; its break reports it again.
    try {
      detail->Preload();
    } catch (const std::exception& error) {
      Log().Error("DebrisPreload of \"" + Owner().Path() + "\": the pieces of \"" + detail->Owner().Path() +
                  "\" cannot be loaded: " + error.what());
    }
  }
}

}  // namespace rubble::game
