#pragma once

#include <string>
#include <string_view>

namespace rubble {

/// Decodes UTF-8 text into code points; a malformed, overlong or cut-short sequence and an
/// encoded surrogate each become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

}  // namespace rubble
