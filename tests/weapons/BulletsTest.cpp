/*
 * Checks when a bullet leaves its launcher, how it is pushed and when it ceases to exist. Timed
 * tests note the game time, run short frames to just before the deadline, look, then run one more
 * frame and look again, so an event that is early or late by a frame shows up. Push and collision
 * tests count physics steps instead. Objects expected to vanish are watched through a Ref, which
 * turns false when its object is gone.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/physics/PhysicsTest.h"
#include "support/VectorExpect.h"
#include "weapons/Bullet.h"
#include "weapons/BulletSpawner.h"
#include "weapons/RegisteredField.h"

namespace rubble::game {
namespace {

using test::ContactProbe;
using test::ExpectNear;
using test::Motion;
using test::PhysicsTest;
using test::RegisteredField;

// A power of two, so sums of frames stay exact in a double and the deadlines below fall on
// predictable frames.
constexpr double kFrame = 1.0 / 64;

class BulletsTest : public PhysicsTest {
protected:
  double Now() { return engine.Clock().ElapsedTime(); }
  // Runs frames until `seconds` of game time have passed since `since`.
  void RunUntil(double since, double seconds) {
    while (Now() - since < seconds - 1e-9) Frames(1, kFrame);
  }
  // A launcher, moved and turned, holding a bullet 2 units ahead of it, the bullet turned too.
  SceneObject& Launcher(const std::string& name) {
    // Returns the bullet and not the launcher; a test reaches the launcher through the bullet's
    // parent, and must do so before the bullet is let go.
    SceneObject& launcher = world.CreateObject(name);
    launcher.transform.SetPositionAndRotation({3, 4, 5}, EulerDegrees({0, 90, 0}));
    SceneObject& bullet = world.CreateObject(name + "Bullet", &launcher);
    bullet.transform.SetLocalPosition({0, 0, 2});
    bullet.transform.SetLocalRotation(EulerDegrees({10, 0, 0}));
    return bullet;
  }
};

TEST_F(BulletsTest, ASpawnedBulletLeavesItsLauncherAfter09SecondsWhereItIs) {
  SceneObject& bullet = Launcher("Gun");
  Transform* launcher = bullet.transform.Parent();
  const glm::vec3 position = bullet.transform.Position();
  const glm::quat rotation = bullet.transform.Rotation();
  const double start = Now();
  bullet.AddComponent<BulletSpawner>();

  // 0.9 s is 57.6 frames. This stops after frame 57, at 0.890625 s, with the bullet still held;
  // the next frame ends at 0.90625 s and must release it.
  RunUntil(start, 0.9 - kFrame);
  EXPECT_EQ(bullet.transform.Parent(), launcher);
  Frames(1, kFrame);
  EXPECT_EQ(bullet.transform.Parent(), nullptr);
  ExpectNear(bullet.transform.Position(), position);
  // A quaternion and its negative are the same rotation, hence the absolute value.
  EXPECT_NEAR(std::abs(glm::dot(bullet.transform.Rotation(), rotation)), 1, 1e-5f);

  // Left alone, the launcher no longer carries it.
  launcher->SetPosition({50, 50, 50});
  ExpectNear(bullet.transform.Position(), position);
}

TEST_F(BulletsTest, ABulletDeactivatedWithinTheWaitStaysInItsLauncherAndWaitsAgainWhenActivated) {
  SceneObject& bullet = Launcher("Gun");
  Transform* launcher = bullet.transform.Parent();
  bullet.AddComponent<BulletSpawner>();
  RunUntil(Now(), 0.5);
  bullet.SetActive(false);
  // Longer than the whole wait: had it run on while the bullet was inactive, the bullet would have
  // left by now.
  RunUntil(Now(), 2);
  EXPECT_EQ(bullet.transform.Parent(), launcher);

  const double again = Now();
  bullet.SetActive(true);
  RunUntil(again, 0.9 - kFrame);
  EXPECT_EQ(bullet.transform.Parent(), launcher) << "the wait starts over";
  RunUntil(again, 0.9);
  EXPECT_EQ(bullet.transform.Parent(), nullptr);
}

TEST_F(BulletsTest, CanMoveFromTheContentPushesTheBodyAlongWorldForwardWhateverWayItFaces) {
  for (const bool canMove : {false, true}) {
    SCOPED_TRACE(canMove ? "canMove" : "not canMove");
    // A bullet template as content makes it, cloned turned toward +x.
    SceneObject& original = world.CreateTemplateObject(canMove ? "Pushed" : "Still");
    original.AddComponent<BoxCollider>();
    RigidBody& originalBody = original.AddComponent<RigidBody>();
    originalBody.SetUseGravity(false);
    originalBody.SetMass(2);
    BulletSpawner& originalSpawner = original.AddComponent<BulletSpawner>();
    // Points at the template's own body. The clone's spawner must end up with the clone's body, or
    // the velocity measured below wouldn't change.
    originalSpawner.rb = &originalBody;
    RegisteredField<bool>(originalSpawner, "canMove") = canMove;
    // Turned to face +x, so a push along its own forward would show in x and not in z. The two
    // cases are 20 units apart and can't touch.
    SceneObject& bullet = world.Clone(original, {canMove ? 10.0f : -10.0f, 0, 0}, EulerDegrees({0, 90, 0}));
    RigidBody& body = *bullet.GetComponent<RigidBody>();

    Steps(3);
    // Only the change over one step is compared, so speed gained in the earlier steps doesn't
    // matter. With canMove it is 102 N x 0.02 s / 2 kg = 1.02 units per second.
    const glm::vec3 before = body.Velocity();
    Steps(1);
    // 5100 x 0.02 newtons for one step of 0.02 s on 2 kg.
    ExpectNear(body.Velocity() - before, canMove ? glm::vec3(0, 0, 5100 * 0.02f * 0.02f / 2) : glm::vec3(0, 0, 0), 1e-3f);
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(BulletsTest, ABulletThatHitsNothingIsGoneItsLifeTimeAfterItsFirstFrame) {
  for (const float lifeTime : {3.0f, 0.5f}) {
    SCOPED_TRACE(lifeTime);
    SceneObject& made = world.CreateObject("Bullet");
    Ref<SceneObject> bullet = &made;
    Bullet& behaviour = made.AddComponent<Bullet>();
    behaviour.lifeTime = lifeTime;
    Frames(1, kFrame);  // its first frame
    const double start = Now();
    // For 3 s this runs 191 frames and the one after it is the 192nd, exactly at the deadline.
    RunUntil(start, lifeTime - kFrame);
    EXPECT_TRUE(bullet);
    Frames(1, kFrame);
    EXPECT_FALSE(bullet);
  }
}

TEST_F(BulletsTest, ABulletIsGoneAtItsFirstCollisionWhateverItHitsButPassesThroughTriggers) {
  for (const std::string tag : {"Untagged", "ground"}) {
    SCOPED_TRACE(tag);
    // The first pass leaves its wall and volume standing, so the second is played 20 units to the
    // side.
    const float x = tag == "ground" ? 20.0f : 0.0f;
    Box("Volume", {x, 0, 3}, Motion::Static, true, {4, 4, 1});
    SceneObject& wall = Box("Wall", {x, 0, 8}, Motion::Static, false, {4, 4, 1});
    wall.SetTag(tag);
    wall.AddComponent<ContactProbe>();
    SceneObject& made = Box("Bullet", {x, 0, 0}, Motion::Dynamic, false, {0.2f, 0.2f, 0.2f});
    made.GetComponent<RigidBody>()->SetVelocity({0, 0, 10});
    made.AddComponent<Bullet>();
    Ref<SceneObject> bullet = &made;
    // Throws away earlier entries, so the first entry the loop finds comes from this flight.
    TakeJournal();

    // It flies through the volume and on until the step in which it meets the wall.
    for (int step = 0; step < 100 && TakeJournal().empty(); ++step) {
      ASSERT_TRUE(bullet) << "gone before the wall, at step " << step;
      Steps(1);
    }
    EXPECT_FALSE(bullet);
  }
}

}  // namespace
}  // namespace rubble::game
