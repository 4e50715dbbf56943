#pragma once

#include <nlohmann/json.hpp>

#include "platform/core/FieldCodec.h"
#include "platform/core/FieldTypes.h"

namespace rubble {

/// How opaque an on-screen joystick is drawn: at rest, and while it is held. Content writes
/// it as {"idleAlpha": a, "pressedAlpha": b}; a key left out keeps its default.
struct AlphaControll {
  /// The joystick's alpha at rest, 0 (invisible) to 1.
  float idleAlpha = 0.5f;
  /// Its alpha while held.
  float pressedAlpha = 1.0f;

  friend bool operator==(const AlphaControll&, const AlphaControll&) = default;
};

namespace fieldjson {
AlphaControll ToAlphaControll(const nlohmann::json& value);
nlohmann::json FromAlphaControll(const AlphaControll& value);
}  // namespace fieldjson

template <>
struct FieldTraits<AlphaControll> {
  static const FieldCodec& Codec() {
    static const ValueCodec<AlphaControll, &fieldjson::ToAlphaControll, &fieldjson::FromAlphaControll> codec(
        "alphaControll");
    return codec;
  }
};

}  // namespace rubble
