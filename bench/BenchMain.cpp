// Runs every benchmark and checks the figures they must reach.

#include "BenchTargets.h"

// Registers the targets group by group, then runs the benchmarks and returns the verdict as the
// exit code; registration comes first because the check walks that list in order.
int main(int argc, char** argv) {
  rubble::bench::AddCoreTargets();
  rubble::bench::AddPhysicsTargets();
  rubble::bench::AddRenderTargets();
  rubble::bench::AddGameTargets();
  rubble::bench::AddDestructionTargets();
  rubble::bench::AddToolTargets();
  rubble::bench::AddTownTargets();
  rubble::bench::AddArsenalTargets();
  rubble::bench::AddNukeTargets();
  rubble::bench::AddPanelTargets();
  rubble::bench::AddGravityFieldTargets();
  rubble::bench::AddAdsTargets();
  return rubble::bench::RunAndCheck(argc, argv);
}
