/*
 * Converts operation arguments from text or JSON into an OpArg and back to JSON. The expected kind
 * drives both readers, and a mismatch gives nullopt, which is distinct from an OpArg holding
 * nothing. Writing goes by the type the variant holds.
 */
#include "platform/core/OpArg.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/NumberText.h"

namespace rubble {

std::string_view ArgKindName(ArgKind kind) {
  switch (kind) {
    case ArgKind::None: return "none";
    case ArgKind::Int: return "int";
    case ArgKind::Float: return "float";
    case ArgKind::String: return "string";
  }
  return "?";
}

std::optional<OpArg> ParseArg(ArgKind kind, std::string_view text) {
  switch (kind) {
    case ArgKind::None:
      if (text.empty()) return OpArg{};
      return std::nullopt;
    case ArgKind::Int: {
      if (auto value = ParseInt32(text)) return OpArg{*value};
      return std::nullopt;
    }
    case ArgKind::Float: {
      if (auto value = ParseFloat(text)) return OpArg{*value};
      return std::nullopt;
    }
    case ArgKind::String:
      // A quoted argument may carry spaces or be empty; a bare one is taken as it stands.
      if (text.size() >= 2 && text.front() == '"' && text.back() == '"') {
        // The JSON parser removes the quotes and decodes escapes, so "a b" in quotes becomes a b.
        // Malformed quoted text is refused, not taken literally.
        try {
          return OpArg{nlohmann::json::parse(text).get<std::string>()};
        } catch (const nlohmann::json::exception&) {
          return std::nullopt;
        }
      }
      return OpArg{std::string(text)};
  }
  return std::nullopt;
}

std::optional<OpArg> ArgFromJson(ArgKind kind, const nlohmann::json& value) {
  switch (kind) {
    case ArgKind::None:
      if (value.is_null()) return OpArg{};
      return std::nullopt;
    case ArgKind::Int:
      // The range is checked at 64 bits before narrowing: 3000000000 is refused instead of
      // wrapping. A number written as 2.0 is refused too, since JSON parses it as floating point.
      if (const auto number = JsonInt64(value); number && *number >= INT32_MIN && *number <= INT32_MAX)
        return OpArg{static_cast<int32_t>(*number)};
      return std::nullopt;
    case ArgKind::Float:
      if (value.is_number()) {
        // Finite as the float it becomes, not only as a double.
        const double number = value.get<double>();
        // 1e39 is a finite double but exceeds the largest float, about 3.4e38, so it is refused.
        if (std::abs(number) <= std::numeric_limits<float>::max()) return OpArg{static_cast<float>(number)};
      }
      return std::nullopt;
    case ArgKind::String:
      if (value.is_string()) return OpArg{value.get<std::string>()};
      return std::nullopt;
  }
  return std::nullopt;
}

nlohmann::json ArgToJson(const OpArg& arg) {
  if (const auto* i = std::get_if<int32_t>(&arg)) return *i;
  if (const auto* f = std::get_if<float>(&arg)) return FloatToJson(*f);
  if (const auto* s = std::get_if<std::string>(&arg)) return *s;
  return nullptr;
}

}  // namespace rubble
