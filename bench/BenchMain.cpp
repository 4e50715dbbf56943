// Runs every benchmark and checks the figures they must reach.

#include "BenchTargets.h"

namespace rubble::bench { void AddPanelTargets(); }  // bench/PanelsBench.cpp

int main(int argc, char** argv) {
  rubble::bench::AddCoreTargets();
  rubble::bench::AddPhysicsTargets();
  rubble::bench::AddRenderTargets();
  rubble::bench::AddGameTargets();
  rubble::bench::AddDestructionTargets();
  rubble::bench::AddToolTargets();
  rubble::bench::AddTownTargets();
  rubble::bench::AddPanelTargets();
  return rubble::bench::RunAndCheck(argc, argv);
}
