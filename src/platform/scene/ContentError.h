#pragma once

#include <stdexcept>
#include <string>

namespace rubble {

/// Content that cannot be used: a file that is missing, not JSON, of another format, or with a
/// bad object, component or field. The message names the file and, where known, the object
/// and the field.
class ContentError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace rubble
