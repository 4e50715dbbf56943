#include "platform/assets/Utf8.h"

#include <cstdint>

namespace rubble {

std::u32string DecodeUtf8(std::string_view text) {
  constexpr char32_t kReplacement = 0xfffd;
  std::u32string decoded;
  decoded.reserve(text.size());
  std::size_t at = 0;
  while (at < text.size()) {
    const auto lead = static_cast<uint8_t>(text[at]);
    int extra = 0;
    char32_t codepoint = 0;
    char32_t lowest = 0;
    if (lead < 0x80) {
      decoded.push_back(lead);
      ++at;
      continue;
    }
    if ((lead & 0xe0) == 0xc0) {
      extra = 1;
      codepoint = lead & 0x1f;
      lowest = 0x80;
    } else if ((lead & 0xf0) == 0xe0) {
      extra = 2;
      codepoint = lead & 0x0f;
      lowest = 0x800;
    } else if ((lead & 0xf8) == 0xf0) {
      extra = 3;
      codepoint = lead & 0x07;
      lowest = 0x10000;
    } else {
      decoded.push_back(kReplacement);  // a stray continuation byte or an invalid lead
      ++at;
      continue;
    }
    std::size_t next = at + 1;
    bool complete = true;
    for (int i = 0; i < extra; ++i, ++next) {
      if (next >= text.size() || (static_cast<uint8_t>(text[next]) & 0xc0) != 0x80) {
        complete = false;
        break;
      }
      codepoint = (codepoint << 6) | (static_cast<uint8_t>(text[next]) & 0x3f);
    }
    // A broken sequence is replaced up to where it broke, so the byte that broke it is read again.
    if (!complete || codepoint < lowest || codepoint > 0x10ffff || (codepoint >= 0xd800 && codepoint <= 0xdfff))
      decoded.push_back(kReplacement);
    else
      decoded.push_back(codepoint);
    at = next;
  }
  return decoded;
}

}  // namespace rubble
