#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace rubble {

/// The shortest decimal text that reads back as the same float: 17 is "17", 16.9 is "16.9".
std::string FloatText(float value);

/// A float as the shortest decimal that reads back to the same float, widened to double, so
/// that 0.1f shows as 0.1 in JSON instead of 0.10000000149011612. JSON has no number for the
/// values that are not finite: they are the strings "inf", "-inf" and "nan".
nlohmann::json FloatToJson(float value);

/// Whole text as a 32-bit integer; nullopt when it is not one or out of range.
std::optional<int32_t> ParseInt32(std::string_view text);
/// Whole text as a finite float; nullopt otherwise.
std::optional<float> ParseFloat(std::string_view text);

}  // namespace rubble
