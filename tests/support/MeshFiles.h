#pragma once

namespace rubble::test {

// A wedge: a 2 m square base, rising to 1 m high along +x.
inline constexpr const char* kWedge = R"({"format": "rubble-mesh", "version": 1,
  "positions": [-1,0,-1, 1,0,-1, 1,0,1, -1,0,1, 1,1,-1, 1,1,1],
  "triangles": [0,1,2, 0,2,3, 1,4,5, 1,5,2, 0,3,5, 0,5,4, 0,4,1, 3,2,5]})";

}  // namespace rubble::test
