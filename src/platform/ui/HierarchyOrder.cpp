/*
 * Collects sibling indices from the object upwards, then reverses them so that comparison starts
 * at the root.
 */
#include "platform/ui/HierarchyOrder.h"

#include <algorithm>

#include "platform/core/SceneObject.h"

namespace rubble {

std::vector<std::size_t> HierarchyPlace(const SceneObject& object) {
  std::vector<std::size_t> place;
  for (const Transform* at = &object.transform; at; at = at->Parent()) place.push_back(at->SiblingIndex());
  std::reverse(place.begin(), place.end());
  return place;
}

}  // namespace rubble
