// The content tools at build time: breaking a building into its pieces.

#include <vector>

#include <benchmark/benchmark.h>

#include "BenchTargets.h"
#include "fracture/Fracture.h"

namespace rubble::bench {
namespace {

using fracture::ConvexPart;

ConvexPart Box(glm::vec3 min, glm::vec3 max, bool solid = true) {
  ConvexPart part{"box", {}, {}, solid};
  for (int i = 0; i < 8; ++i) part.points.emplace_back(i & 1 ? max.x : min.x, i & 2 ? max.y : min.y, i & 4 ? max.z : min.z);
  return part;
}

// A house of ten parts: a floor, four walls, a gable roof, a chimney, two windows and a door.
std::vector<ConvexPart> House() {
  return {Box({0, 0, 0}, {9, 0.3f, 7}),
          Box({0, 0.3f, 0}, {9, 5, 0.3f}),
          Box({0, 0.3f, 6.7f}, {9, 5, 7}),
          Box({0, 0.3f, 0.3f}, {0.3f, 5, 6.7f}),
          Box({8.7f, 0.3f, 0.3f}, {9, 5, 6.7f}),
          {"roof", {{0, 5, 0}, {9, 5, 0}, {4.5f, 8, 0}, {0, 5, 7}, {9, 5, 7}, {4.5f, 8, 7}}, {}},
          Box({6, 6, 3}, {7, 9.5f, 4}),
          Box({1, 1.5f, -0.05f}, {2.5f, 3, 0.35f}, false),
          Box({6, 1.5f, -0.05f}, {7.5f, 3, 0.35f}, false),
          Box({4, 0.3f, 6.65f}, {5, 2.5f, 7.05f}, false)};
}

void FractureHouse(benchmark::State& state) {
  const std::vector<ConvexPart> house = House();
  fracture::FractureSettings settings;
  settings.pieces = static_cast<int>(state.range(0));
  for (auto _ : state) {
    ++settings.seed;
    benchmark::DoNotOptimize(fracture::Fracture(house, settings));
  }
}
BENCHMARK(FractureHouse)->Arg(40)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

void AddToolTargets() {
  AddTarget(TimeTarget("FractureHouse/40", 50000, "break a ten-part house into 40 pieces"));
}

}  // namespace rubble::bench
