/*
 * Defines the nine positions a text can take in its rectangle and the names they go by as text.
 */
#pragma once

#include <utility>

#include "platform/core/FieldTypes.h"

namespace rubble {

/// Where a text sits in its rectangle.
enum class TextAlignment { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

template <>
struct EnumNames<TextAlignment> {
  // A position added to the enum needs its own pair here, or the table has no name for it.
  static constexpr std::pair<TextAlignment, const char*> kValues[] = {
      {TextAlignment::TopLeft, "topLeft"},       {TextAlignment::Top, "top"},
      {TextAlignment::TopRight, "topRight"},     {TextAlignment::Left, "left"},
      {TextAlignment::Centre, "centre"},         {TextAlignment::Right, "right"},
      {TextAlignment::BottomLeft, "bottomLeft"}, {TextAlignment::Bottom, "bottom"},
      {TextAlignment::BottomRight, "bottomRight"}};
};

}  // namespace rubble
