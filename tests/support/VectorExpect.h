#pragma once

#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

namespace rubble::test {

/// Expects each axis of `actual` within `tolerance` of `expected`; `where` names the case.
inline void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f,
                       const std::string& where = {}) {
  EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
  EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
  EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

}  // namespace rubble::test
