#pragma once

#include <stdexcept>

namespace rubble::fracture {

/// A structure that cannot be fractured: its message names the part or the setting at fault.
class FractureError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace rubble::fracture
