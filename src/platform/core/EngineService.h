#pragma once

namespace rubble {

/// An engine service that takes part in the frame (physics, UI, rendering, audio...). The
/// engine calls the hooks of every added service, in the order they were added, at their
/// places in the frame.
class EngineService {
public:
  virtual ~EngineService() = default;
  /// Step 1: sample input.
  virtual void BeginFrame() {}
  /// Step 2, once per fixed step after every FixedUpdate: step the simulation, then deliver
  /// what it produced (contacts) to behaviours.
  virtual void FixedStep(float /*stepSeconds*/) {}
  /// Step 3, before Update: UI pointer events and button clicks.
  virtual void BeforeUpdate() {}
  /// Step 5: draw and play.
  virtual void Render() {}
  /// Step 6, before the pending destructions: what the frame's end settles (the ads' clock).
  virtual void EndFrame() {}
};

}  // namespace rubble
