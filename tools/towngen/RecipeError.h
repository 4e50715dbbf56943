#pragma once

#include <stdexcept>

namespace rubble::towngen {

/// A structure or town recipe that cannot be used; the message names the file and the key,
/// e.g. "structures/house.json: roof.shape: unknown shape \"dome\" (expected one of: ...)".
class RecipeError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace rubble::towngen
