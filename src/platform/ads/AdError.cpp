/*
 * Joins an error's code, domain and message into one text.
 */
#include "platform/ads/AdError.h"

namespace rubble::ads {

std::string AdError::ToString() const {
  return "Code: " + std::to_string(code) + ", Domain: " + domain + ", Message: " + message;
}

}  // namespace rubble::ads
