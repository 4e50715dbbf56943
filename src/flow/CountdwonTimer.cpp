#include "flow/CountdwonTimer.h"

#include <cmath>
#include <string>

#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Text.h"

namespace rubble::game {

RUBBLE_REGISTER(CountdwonTimer, type) {
  type.Field("txt", &CountdwonTimer::txt)
      .Field("num", &CountdwonTimer::num, FieldUse::Runtime)
      .Field("obj", &CountdwonTimer::obj);
}

namespace {

// The count as a whole number, halves rounded away from zero; a count a long last frame took
// just below zero reads "0".
std::string WholeSeconds(float seconds) { return std::to_string(std::lround(seconds)); }

}  // namespace

void CountdwonTimer::OnEnable() { num = 3.4f; }

void CountdwonTimer::Update() {
  if (num >= 0.5f) {
    num -= Clock().FrameTime();
    txt->text = WholeSeconds(num);
  } else {
    obj->SetActive(false);
  }
}

}  // namespace rubble::game
