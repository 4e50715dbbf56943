#pragma once

#include <cstddef>
#include <vector>

namespace rubble {

class SceneObject;

/// An object's place in hierarchy order: the sibling indices from its root down to it.
/// Comparing two places compares the objects' order (parents before children).
std::vector<std::size_t> HierarchyPlace(const SceneObject& object);

}  // namespace rubble
