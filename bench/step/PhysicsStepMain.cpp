// The physics step of the game, timed the same way natively and in the browser, so that one
// run of bench/step/compare.sh sets the two side by side. One thread on both: the browser's
// build has none.
//
//   rubble_physics_step [--repeats N]
//
// Each case is written as one JSON line; the run ends with {"done": true, ...}:
//   towers collapsing  the pushed towers (1,600 hull pieces) built afresh, their first 100
//                      steps, in the engine and in a bare Bullet world set up as the engine's;
//   boxes falling      2,000 loose boxes built afresh, their first 100 steps, in the engine;
//   towers at rest     the towers settled and put to sleep once, then 200 steps, in the engine.
// A case's figure is the median over the repeats of its milliseconds a step, with the fastest.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "../BareWorld.h"
#include "../EngineScene.h"
#include "../Timing.h"

namespace rubble::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRestingSteps = 200;

struct Figure {
  double median = 0;
  double fastest = 0;
};

Figure Summary(const std::vector<double>& msPerStep) {
  Figure figure{Median(msPerStep), msPerStep.empty() ? 0 : msPerStep.front()};
  for (const double ms : msPerStep) figure.fastest = std::min(figure.fastest, ms);
  return figure;
}

void Print(const char* name, const char* world, std::size_t bodies, int steps, int repeats, Figure figure) {
  std::printf("{\"case\": \"%s\", \"world\": \"%s\", \"bodies\": %zu, \"steps\": %d, \"repeats\": %d, "
              "\"msPerStep\": %.4f, \"fastestMsPerStep\": %.4f}\n",
              name, world, bodies, steps, repeats, figure.median, figure.fastest);
  std::fflush(stdout);
}

// The first kMovingSteps of a scene built afresh for each repeat; the build is not timed.
template <class Scene, class... Extra>
Figure Moving(const std::vector<Start>& starts, bool pieces, int repeats, Extra... extra) {
  std::vector<double> msPerStep;
  for (int i = 0; i < repeats; ++i) {
    auto scene = std::make_unique<Scene>(starts, pieces, extra...);
    const Clock::time_point start = Clock::now();
    for (int step = 0; step < kMovingSteps; ++step) scene->Step();
    msPerStep.push_back(Seconds(Clock::now() - start) * 1000 / kMovingSteps);
  }
  return Summary(msPerStep);
}

// Steps of a scene at rest: settled once, what still rocks put to sleep, then timed.
Figure Resting(const std::vector<Start>& starts, int repeats) {
  EngineScene scene(starts, true, 1);
  for (int i = 0; i < kSettleSteps && scene.Awake() > 0; ++i) scene.Step();
  scene.Rest();
  for (int i = 0; i < 10; ++i) scene.Step();
  std::vector<double> msPerStep;
  for (int i = 0; i < repeats; ++i) {
    const Clock::time_point start = Clock::now();
    for (int step = 0; step < kRestingSteps; ++step) scene.Step();
    msPerStep.push_back(Seconds(Clock::now() - start) * 1000 / kRestingSteps);
  }
  return Summary(msPerStep);
}

}  // namespace
}  // namespace rubble::bench

int main(int argc, char** argv) {
  using namespace rubble::bench;
  int repeats = 5;
  for (int i = 1; i < argc; ++i) {
    char* end = nullptr;
    if (std::strcmp(argv[i], "--repeats") == 0 && i + 1 < argc) {
      const long value = std::strtol(argv[++i], &end, 10);
      if (*end == '\0' && value >= 1 && value <= 1000) {
        repeats = static_cast<int>(value);
        continue;
      }
    }
    std::fprintf(stderr, "usage: %s [--repeats N]   (N from 1 to 1000; 5 unless given)\n", argv[0]);
    return 2;
  }

  const Clock::time_point start = Clock::now();
  const std::vector<Start> towers = PushedTowers();
  const std::vector<Start> boxes = LooseBoxes();
  Print("towers collapsing", "engine", towers.size(), kMovingSteps, repeats,
        Moving<EngineScene>(towers, true, repeats, 1));
  Print("towers collapsing", "bullet", towers.size(), kMovingSteps, repeats, Moving<BareWorld>(towers, true, repeats));
  Print("boxes falling", "engine", boxes.size(), kMovingSteps, repeats, Moving<EngineScene>(boxes, false, repeats, 1));
  Print("towers at rest", "engine", towers.size(), kRestingSteps, repeats, Resting(towers, repeats));
  std::printf("{\"done\": true, \"seconds\": %.2f}\n", Seconds(Clock::now() - start));
  std::fflush(stdout);
  return 0;
}
