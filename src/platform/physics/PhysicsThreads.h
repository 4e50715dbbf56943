#pragma once

namespace rubble {

/// The threads the physics steps on: Bullet's own task scheduler, one for the whole process,
/// started the first time more than one thread is asked for and kept until the process ends.
///
/// Only the step itself runs on several threads (the pairs' collision tests, the islands'
/// solving, the bodies' motion); everything that touches scene objects (poses handed back,
/// contacts, ray casts, explosions) runs on the main thread after or between steps. One thread
/// steps everything on the calling thread, as a build of Bullet without its thread support
/// always does.
class PhysicsThreads {
public:
  /// The count a world steps on unless told otherwise: the cores less one, from 1 to 8.
  static int DefaultCount();
  /// The most threads this machine and this build of Bullet can step on: 1 without Bullet's
  /// thread support, else the scheduler's (the cores).
  static int MaxCount();
  /// Steps the physics on `count` threads from now on (1 to MaxCount, clamped). From the main
  /// thread, between steps.
  static void Use(int count);
  /// How many threads the physics steps on now.
  static int Count();
  /// Puts a scheduler in place if none is yet (one thread): Bullet's threaded classes ask it
  /// for its thread count as they are made.
  static void Ready();
};

}  // namespace rubble
