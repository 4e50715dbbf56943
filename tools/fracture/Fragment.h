#pragma once

#include <cstddef>
#include <cstdint>

namespace rubble::fracture {

/// The bit of one part that lies in a piece: a closed convex run of the piece's triangles.
struct Fragment {
  /// The part it was cut from, as its index in the list given to Fracture.
  std::size_t part = 0;
  /// Whether that part is solid (it then counts for the piece's volume and collider).
  bool solid = true;
  /// Its triangles: `indexCount` indices of the piece's mesh from `firstIndex`.
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  /// Its volume in cubic metres.
  float volume = 0;
};

}  // namespace rubble::fracture
