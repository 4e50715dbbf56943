/*
 * Adds up frame time from each enabling and, while speed and radius are above 0, sends one
 * explosion force for each listed moment that the latest step covers.
 */
#include "platform/physics/TimedPush.h"

#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/Transform.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"

namespace rubble {

RUBBLE_REGISTER(TimedPush, type) {
  type.Field("times", &TimedPush::times)
      .Field("speed", &TimedPush::speed)
      .Field("radius", &TimedPush::radius)
      .Field("lift", &TimedPush::lift)
      .Field("layers", &TimedPush::layers)
      .Field("elapsed", &TimedPush::elapsed_, FieldUse::Runtime)
      .Field("pushes", &TimedPush::pushes_, FieldUse::Runtime);
}

void TimedPush::OnEnable() {
  elapsed_ = 0;
  pushes_ = 0;
}

void TimedPush::Update() {
  const float step = Clock().FrameTime();
  // elapsed_ stays put here, so a moment at 0 waits for the first real step.
  if (step <= 0) return;
  // With 0.5 elapsed and a step of 0.25, a moment at 0.5 pushes now and one at 0.75 in the next
  // step.
  const float before = elapsed_;
  elapsed_ += step;
  for (const float at : times) {
    // Each moment belongs to the one frame whose step covers it; a moment at 0 to the first.
    if (!(at >= before && at < elapsed_)) continue;
    if (speed > 0 && radius > 0)
      Service<PhysicsWorld>().AddExplosionForce(speed, OwnerTransform().Position(), radius, lift,
                                                ForceMode::VelocityChange, LayerMask(layers));
    ++pushes_;
  }
}

}  // namespace rubble
