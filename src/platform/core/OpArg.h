#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json_fwd.hpp>

namespace rubble {

/// The kind of the one optional argument a registered operation takes.
enum class ArgKind { None, Int, Float, String };

/// The argument passed to a registered operation: nothing, an int, a float or a string.
using OpArg = std::variant<std::monostate, int32_t, float, std::string>;

/// "none", "int", "float" or "string".
std::string_view ArgKindName(ArgKind kind);

/// Reads an argument of `kind` from text (the runner's `call ... ARG`); nullopt when it does
/// not parse. An empty text gives no argument, which only an operation without one accepts.
std::optional<OpArg> ParseArg(ArgKind kind, std::string_view text);

/// Reads an argument of `kind` from a JSON value (button bindings); nullopt on a mismatch.
/// Whole numbers are accepted where a float is expected.
std::optional<OpArg> ArgFromJson(ArgKind kind, const nlohmann::json& value);

/// The argument as JSON: null, a number or a string.
nlohmann::json ArgToJson(const OpArg& arg);

}  // namespace rubble
