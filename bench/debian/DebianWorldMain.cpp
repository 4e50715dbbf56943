// The bare world of the physics benchmarks on the system's shared Bullet (one thread), which
// cannot live in rubble_bench beside the engine's own build. rubble_bench runs it and takes
// the times it prints as its iterations.
//
//   rubble_bench_debian_world collapsing|sleeping REPETITIONS
//
// "collapsing": the pushed towers built afresh for each repetition and its first 100 steps
// timed; "sleeping": the towers settled and put to rest once, then one step timed per
// repetition. Prints "rocking N" (sleeping: the pieces still rocking after the settling time),
// then "seconds S" per repetition. Exits with 1 if the scene woke up, 2 on wrong arguments.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "../BareWorld.h"

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
  using namespace rubble::bench;
  const std::string scene = argc == 3 ? argv[1] : "";
  const long repetitions = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
  if ((scene != "collapsing" && scene != "sleeping") || repetitions < 1) {
    std::fprintf(stderr, "usage: %s collapsing|sleeping REPETITIONS\n", argv[0]);
    return 2;
  }
  const std::vector<Start> starts = PushedTowers();
  if (scene == "collapsing") {
    for (long i = 0; i < repetitions; ++i) {
      auto world = std::make_unique<BareWorld>(starts, true);
      const Clock::time_point start = Clock::now();
      for (int step = 0; step < kMovingSteps; ++step) world->Step();
      const double seconds = Since(start);
      world.reset();
      std::printf("seconds %.9f\n", seconds);
    }
    return 0;
  }
  BareWorld world(starts, true);
  for (int i = 0; i < kSettleSteps && world.Awake() > 0; ++i) world.Step();
  std::printf("rocking %d\n", world.Awake());
  world.Rest();
  for (int i = 0; i < 10; ++i) world.Step();
  for (long i = 0; i < repetitions; ++i) {
    const Clock::time_point start = Clock::now();
    world.Step();
    std::printf("seconds %.9f\n", Since(start));
  }
  return world.Awake() > 0 ? 1 : 0;
}
