#pragma once

#include <map>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace rubble::bench {

/// A figure a benchmark must reach: the mean time per iteration of `name` (in microseconds)
/// under `limitMicros`; or, when `baseline` is set, at most `limitRatio` times the baseline's;
/// or, when `counter` is set, that counter of the run at most `limitCounter`.
struct Target {
  std::string name;
  std::string what;
  double limitMicros = 0;
  std::string baseline;
  double limitRatio = 0;
  std::string counter;
  double limitCounter = 0;
};

/// A time per iteration of `name` under `limitMicros`.
inline Target TimeTarget(std::string name, double limitMicros, std::string what) {
  Target target;
  target.name = std::move(name);
  target.limitMicros = limitMicros;
  target.what = std::move(what);
  return target;
}
/// A time per iteration of `name` at most `limitRatio` times that of `baseline`, same run.
inline Target RatioTarget(std::string name, std::string baseline, double limitRatio, std::string what) {
  Target target = TimeTarget(std::move(name), 0, std::move(what));
  target.baseline = std::move(baseline);
  target.limitRatio = limitRatio;
  return target;
}
/// A counter of `name`'s run at most `limit`.
inline Target CounterTarget(std::string name, std::string counter, double limit, std::string what) {
  Target target = TimeTarget(std::move(name), 0, std::move(what));
  target.counter = std::move(counter);
  target.limitCounter = limit;
  return target;
}

/// Registers a target to check after the run.
void AddTarget(Target target);

/// Runs every benchmark, then prints each target with its figure and whether it was met.
/// Returns 0 when all were met.
int RunAndCheck(int argc, char** argv);

/// The figures of the engine core (bench/CoreBench.cpp) and of the physics (bench/PhysicsBench.cpp).
void AddCoreTargets();
void AddPhysicsTargets();
/// The figures of drawing (bench/RenderBench.cpp).
void AddRenderTargets();
/// The figures of the game's content (bench/GameBench.cpp).
void AddGameTargets();
/// The figures of the destruction loop and the targeting frame (bench/DestructionBench.cpp).
void AddDestructionTargets();
/// The figures of the content tools (bench/ToolsBench.cpp).
void AddToolTargets();
/// The figures of the generated towns broken whole (bench/TownBench.cpp).
void AddTownTargets();
/// The figures of the attacks fired in the gameplay scene (bench/ArsenalBench.cpp).
void AddArsenalTargets();
/// The figures of the nuke over a whole town (bench/NukeBench.cpp).
void AddNukeTargets();
/// The figures of the attack panels closed (bench/PanelsBench.cpp).
void AddPanelTargets();
/// The figures of the gravity fields' pieces (bench/GravityFieldBench.cpp).
void AddGravityFieldTargets();
/// The figures of the ads SDK stand-in (bench/AdsBench.cpp).
void AddAdsTargets();

}  // namespace rubble::bench
