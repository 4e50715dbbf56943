/*
 * Checks a name part by part and character by character, stopping at the first fault.
 */
#include "platform/core/ContentName.h"

namespace rubble {

bool IsSafeContentName(std::string_view name) {
  if (name.empty()) return false;
  std::size_t partStart = 0;
  // Going one past the end closes the last part too: "a/" leaves an empty part there and is
  // refused.
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i == name.size() || name[i] == '/') {
      const std::string_view part = name.substr(partStart, i - partStart);
      if (part.empty() || part == "." || part == "..") return false;
      partStart = i + 1;
      continue;
    }
    const char c = name[i];
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                       c == '-' || c == '.' || c == ' ';
    if (!plain) return false;
  }
  return true;
}

}  // namespace rubble
