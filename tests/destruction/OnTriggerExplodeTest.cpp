/*
 * Checks how an impact behaviour answers a "Hit" trigger, a "break" trigger and a "break"
 * collision: the explosion, the fate of the broken version, and the end of the attack 1.5 s later.
 * Plane builds the object under test, Begin runs its first frame and restores normal time, and
 * Touch or real physics then delivers the contact. That order matters, because the delays are
 * measured in game time. Each path has its own guard, so the tests count explosions per path
 * rather than per object.
 */
#include <string>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "destruction/OnTriggerExplode.h"
#include "platform/core/CallbackBoundary.h"
#include "platform/render/MeshRenderer.h"
#include "support/VectorExpect.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {
namespace {

using test::DestructionTest;
using test::ExpectNear;
using test::Motion;

// Turned so that an explosion without the object's rotation fails: its dot product would be cos 15
// degrees, about 0.966.
const glm::quat kPlaneTurn = EulerDegrees({0, 30, 0});

// The three ways in: a trigger contact with "Hit" or with "break", a collision with "break".
enum class Path { HitTrigger, BreakTrigger, BreakCollision };

const char* Name(Path path) {
  switch (path) {
    case Path::HitTrigger: return "Hit trigger";
    case Path::BreakTrigger: return "break trigger";
    case Path::BreakCollision: return "break collision";
  }
  // Reached only by a value outside the enum.
  return "";
}

class OnTriggerExplodeTest : public DestructionTest {
protected:
  OnTriggerExplodeTest() {
    explosion = &Template("Explosion");
    // Both things lie far below the planes at height 10. Their colliders serve as arguments for
    // the hooks that Touch calls, not as physical obstacles.
    hitThing = &Box("Building", {0, -100, 0});
    hitThing->SetTag("Hit");
    breakThing = &Box("Rocket", {0, -200, 0});
    breakThing->SetTag("break");
  }

  // A plane held still by its mover, with an inactive broken version 2 units ahead and its
  // body: the intact model with the impact behaviour, a solid box and a kinematic rigid body.
  OnTriggerExplode& Plane(glm::vec3 at, bool hasParent) {
    SceneObject& root = world.CreateObject("Plane");
    root.transform.SetPositionAndRotation(at, kPlaneTurn);
    PlaneLerp& mover = root.AddComponent<PlaneLerp>();
    mover.isPlane = true;
    // The destination is the plane's own place, so the mover has nowhere to take it.
    mover.SetDestinationToPoint(at);
    SceneObject& broken = world.CreateObject("Broken", &root);
    // Local, so the plane's 30 degree turn applies: in the world the broken version stands about 1
    // along x and 1.73 along z from the plane. A clone put at the body's place can therefore be
    // told from the original.
    broken.transform.SetLocalPosition({0, 0, 2});
    broken.SetActive(false);
    SceneObject& body = world.CreateObject("Body", &root);
    MeshRenderer& model = body.AddComponent<MeshRenderer>();
    body.AddComponent<BoxCollider>();
    // Kinematic, so that neither gravity nor a striking rocket moves the body away from its place.
    body.AddComponent<RigidBody>().SetKinematic(true);
    OnTriggerExplode& impact = body.AddComponent<OnTriggerExplode>();
    impact.explosion = explosion;
    impact.breakablePlane = &broken;
    impact.mesh = &model;
    impact.hasParent = hasParent;
    impact.parent = &mover;
    return impact;
  }
  // Starts what was made and takes back the slow motion of the mover's first frame, so that
  // game time runs with the steps.
  void Begin() {
    Steps(1);
    engine.Clock().SetTimeScale(1);
  }
  // The contact of `path`, through the boundary the engine calls the hooks through.
  void Touch(OnTriggerExplode& impact, Path path) {
    RunGuarded(impact, "contact", [&] {
      switch (path) {
        case Path::HitTrigger: impact.OnTriggerEnter(*hitThing->GetComponent<BoxCollider>()); break;
        case Path::BreakTrigger: impact.OnTriggerEnter(*breakThing->GetComponent<BoxCollider>()); break;
        case Path::BreakCollision: {
          const Collision collision{.collider = breakThing->GetComponent<BoxCollider>().Get(), .object = breakThing};
          impact.OnCollisionEnter(collision);
          break;
        }
      }
    });
  }
  double Now() { return engine.Clock().ElapsedTime(); }
  // Steps until `seconds` of game time have passed since `since`.
  void RunUntil(double since, double seconds) {
    while (Now() - since < seconds - 1e-9) Steps(1);
  }
  std::size_t Explosions() const { return Roots("Explosion").size(); }

  SceneObject* explosion = nullptr;
  SceneObject* hitThing = nullptr;
  SceneObject* breakThing = nullptr;
};

// Runs the three paths with and without a plane, six rounds in one scene. Rounds leave explosions
// and broken versions behind, so the counts are compared with those taken just before the contact.
TEST_F(OnTriggerExplodeTest, EachPathExplodesOnceAndEndsTheAttackOneAndAHalfSecondsLater) {
  float x = 0;
  for (const Path path : {Path::HitTrigger, Path::BreakTrigger, Path::BreakCollision}) {
    for (const bool hasParent : {true, false}) {
      SCOPED_TRACE(std::string(Name(path)) + (hasParent ? ", on a plane" : ", alone"));
      x += 10;
      OnTriggerExplode& impact = Plane({x, 10, 0}, hasParent);
      Begin();
      SceneObject& body = impact.Owner();
      // Held as a Ref because the mover may be destroyed during the round; the Ref then tests
      // false.
      Ref<PlaneLerp> mover = impact.parent;
      Ref<SceneObject> broken = impact.breakablePlane;
      const std::size_t explosionsBefore = Explosions();
      const std::size_t brokenBefore = Roots("Broken").size();
      const glm::vec3 brokenAt = broken->transform.Position();
      const double start = Now();

      Touch(impact, path);
      ASSERT_EQ(Explosions(), explosionsBefore + 1);
      ExpectNear(Roots("Explosion").back()->transform.Position(), {x, 10, 0});
      EXPECT_NEAR(glm::dot(Roots("Explosion").back()->transform.Rotation(), kPlaneTurn), 1, 1e-5f) << "the object's own";
      EXPECT_EQ(impact.mesh->IsEnabled(), !hasParent);
      // What becomes of the broken version.
      const bool cloned = hasParent && path == Path::HitTrigger;
      // One more root appears in two cases on a plane: a "Hit" trigger adds a clone, and a "break"
      // collision detaches the original from the plane. A "break" trigger only activates the
      // original where it is, as a child, so the count stays.
      EXPECT_EQ(Roots("Broken").size(), brokenBefore + ((cloned || (hasParent && path == Path::BreakCollision)) ? 1 : 0));
      if (cloned) {
        ExpectNear(Roots("Broken").back()->transform.Position(), {x, 10, 0});
        EXPECT_FALSE(Roots("Broken").back()->IsActiveSelf()) << "keeps the state of what it was cloned from";
      }
      EXPECT_EQ(broken->IsActiveSelf(), hasParent && path != Path::HitTrigger);
      const bool detached = hasParent && path == Path::BreakCollision;
      EXPECT_EQ(broken->transform.Parent() == nullptr, detached);
      ExpectNear(broken->transform.Position(), brokenAt, 1e-4f, "keeps its place in the world");
      EXPECT_EQ(mover->canLerp, !detached) << "only a collision stops the plane";

      Touch(impact, path);
      EXPECT_EQ(Explosions(), explosionsBefore + 1) << "each path fires once";

      // The two checks close in on the 1.5 s delay. With steps of 0.02 s they stop at about 1.46
      // and 1.56 s, one on each side of it.
      RunUntil(start, 1.45);
      EXPECT_TRUE(mover);
      EXPECT_TRUE(body.IsActiveSelf());
      RunUntil(start, 1.55);
      EXPECT_EQ(static_cast<bool>(mover), !hasParent) << "on a plane the mover alone goes";
      EXPECT_EQ(body.IsActiveSelf(), hasParent);
    }
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Moves the plane through real trigger zones, so that two paths fire on one object and two delayed
// ends are pending at once.
TEST_F(OnTriggerExplodeTest, AHitThenABreakOnTheWayMakeTwoExplosionsAndOneEnd) {
  OnTriggerExplode& impact = Plane({0, 10, 0}, true);
  // The zones span z 18.5 to 21.5 and 38.5 to 41.5, so each flight ends inside one of them and
  // clear of the other.
  Box("HitZone", {0, 10, 20}, Motion::Static, true, {3, 3, 3}).SetTag("Hit");
  Box("BreakZone", {0, 10, 40}, Motion::Static, true, {3, 3, 3}).SetTag("break");
  Begin();
  Ref<PlaneLerp> mover = impact.parent;
  SceneObject& plane = mover->Owner();
  const auto flyTo = [&](glm::vec3 to) {
    // The destination moves along with the plane; otherwise the mover would still be heading for
    // the old one. The two steps then let the physics report the contact.
    mover->SetDestinationToPoint(to);
    plane.transform.SetPosition(to);
    Steps(2);
  };

  flyTo({0, 10, 20});
  // Read after the contact, so the end, due 1.5 s after the impact itself, has come by 1.55 s from
  // here.
  const double firstImpact = Now();
  EXPECT_EQ(Explosions(), 1u);
  EXPECT_EQ(Roots("Broken").size(), 1u) << "the broken version cloned";
  EXPECT_FALSE(impact.mesh->IsEnabled());
  flyTo({0, 10, 40});
  EXPECT_EQ(Explosions(), 2u);
  EXPECT_TRUE(impact.breakablePlane->IsActiveSelf());
  flyTo({0, 10, 20});
  EXPECT_EQ(Explosions(), 2u) << "a second Hit makes nothing";

  RunUntil(firstImpact, 1.55);
  EXPECT_FALSE(mover);
  // The end on a plane removes the mover component and leaves its object active.
  EXPECT_TRUE(plane.IsActiveSelf());
  Steps(100);  // the second end finds the mover gone
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerExplodeTest, CollisionsWaitForColTimerWhileTriggersAreTakenAtOnce) {
  OnTriggerExplode& waiting = Plane({0, 10, 0}, true);
  waiting.takeColAfterTime = true;
  waiting.colTimer = 2;
  OnTriggerExplode& early = Plane({30, 10, 0}, false);
  early.takeColAfterTime = true;
  early.colTimer = 2;
  // This zone already surrounds the second plane, so its trigger contact comes during Begin, while
  // both timers are still running.
  Box("HitZone", {30, 10, 0}, Motion::Static, true, {3, 3, 3}).SetTag("Hit");
  Begin();
  const double start = Now();
  EXPECT_EQ(Explosions(), 1u) << "the trigger at the start is taken";

  // Starts 3 away at 20 units a second. The 15 steps cover 6 units, enough to reach the plane well
  // before the 2 s are over.
  Projectile("Rocket", "break", {0, 10, -3}, {0, 0, 20});
  Steps(15);
  EXPECT_EQ(Explosions(), 1u) << "the collision came too soon";
  EXPECT_TRUE(waiting.parent->canLerp);
  RunUntil(start, 1.95);
  // The behaviour clears the flag itself when colTimer runs out; the checks at 1.95 and 2.05 s
  // enclose that moment.
  EXPECT_TRUE(waiting.takeColAfterTime);
  RunUntil(start, 2.05);
  EXPECT_FALSE(waiting.takeColAfterTime);

  // A fresh rocket gives a new contact, now that collisions are accepted.
  Projectile("Rocket", "break", {0, 10, 3}, {0, 0, -20});
  Steps(15);
  EXPECT_EQ(Explosions(), 2u);
  EXPECT_FALSE(waiting.parent->canLerp);
  EXPECT_EQ(waiting.breakablePlane->transform.Parent(), nullptr);
  EXPECT_TRUE(waiting.breakablePlane->IsActiveSelf());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerExplodeTest, ALaterImpactStillExplodesAfterAnEarlierOneRemovedTheMover) {
  OnTriggerExplode& impact = Plane({0, 10, 0}, true);
  Begin();
  const double start = Now();
  Touch(impact, Path::HitTrigger);
  RunUntil(start, 1.6);
  // The rest of the test means something only once the first end has removed the mover.
  ASSERT_FALSE(impact.parent);

  // A mover that was removed is tolerated here, unlike a parent that was never set, which
  // EmptyReferencesFailAtTheirStep expects to be reported.
  Touch(impact, Path::BreakCollision);
  Touch(impact, Path::BreakTrigger);
  EXPECT_EQ(Explosions(), 3u) << "once per path";
  EXPECT_TRUE(impact.breakablePlane->IsActiveSelf());
  EXPECT_EQ(impact.breakablePlane->transform.Parent(), nullptr);
  // Two seconds, long enough for the ends of both later impacts to come due without a mover.
  Steps(100);
  EXPECT_TRUE(impact.Owner().IsActiveSelf());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerExplodeTest, EmptyReferencesFailAtTheirStep) {
  // On a "Hit" an empty broken version is passed over.
  OnTriggerExplode& hit = Plane({0, 10, 0}, true);
  hit.breakablePlane = nullptr;
  OnTriggerExplode& broken = Plane({10, 10, 0}, true);
  broken.breakablePlane = nullptr;
  OnTriggerExplode& unflown = Plane({20, 10, 0}, true);
  unflown.parent = nullptr;
  Begin();

  Touch(hit, Path::HitTrigger);
  EXPECT_EQ(Explosions(), 1u);
  EXPECT_FALSE(hit.mesh->IsEnabled());
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);

  Touch(broken, Path::BreakTrigger);
  // Still the one explosion from `hit`: the empty reference stops the contact before an explosion
  // is made.
  EXPECT_EQ(Explosions(), 1u);
  EXPECT_TRUE(ErrorSays("field breakablePlane"));

  Touch(unflown, Path::BreakCollision);
  EXPECT_EQ(Explosions(), 1u);
  EXPECT_TRUE(ErrorSays("field parent"));
  // The collision's guard is set last: once mended, the next collision explodes.
  unflown.parent = &world.CreateObject("Mover").AddComponent<PlaneLerp>();
  // The failed contact did not use up the collision path, so this one brings the count from 1 to
  // 2.
  Touch(unflown, Path::BreakCollision);
  EXPECT_EQ(Explosions(), 2u);
}

}  // namespace
}  // namespace rubble::game
