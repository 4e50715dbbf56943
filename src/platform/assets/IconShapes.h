#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/assets/Shape.h"

namespace rubble {

/// The side of the square the built-in icons are drawn in, in their units.
inline constexpr float kIconBox = 24;

/// The figures of the built-in icon `name`, white, in a kIconBox square (y down); nullopt for
/// a name that is not one. Right-pointing icons (arrow, play) turn to point elsewhere.
std::optional<std::vector<Shape>> IconShapes(std::string_view name);

/// The names of the built-in icons, in a fixed order.
const std::vector<std::string_view>& IconNames();

}  // namespace rubble
