/*
 * Converts the pair of joystick alphas to and from JSON, throwing FieldError for a value of the
 * wrong shape, an unknown key or a number out of range.
 */
#include "platform/controls/AlphaControll.h"

#include <string>

#include "platform/core/NumberText.h"

namespace rubble::fieldjson {

AlphaControll ToAlphaControll(const nlohmann::json& value) {
  if (!value.is_object()) throw FieldError("expected {\"idleAlpha\": a, \"pressedAlpha\": b}, got " + JsonKind(value));
  // Starting from the defaults makes both keys optional: {"idleAlpha": 0.2} gives 0.2 and 1.0, and
  // an empty object is accepted.
  AlphaControll alpha;
  for (const auto& [key, entry] : value.items()) {
    float* slot = key == "idleAlpha" ? &alpha.idleAlpha : key == "pressedAlpha" ? &alpha.pressedAlpha : nullptr;
    if (!slot) throw FieldError("unknown key \"" + key + "\" (known: idleAlpha, pressedAlpha)");
    const float number = ToFloat(entry);
    if (number < 0 || number > 1) throw FieldError(key + " must be between 0 and 1, got " + entry.dump());
    *slot = number;
  }
  return alpha;
}

nlohmann::json FromAlphaControll(const AlphaControll& value) {
  return {{"idleAlpha", FloatToJson(value.idleAlpha)}, {"pressedAlpha", FloatToJson(value.pressedAlpha)}};
}

}  // namespace rubble::fieldjson
