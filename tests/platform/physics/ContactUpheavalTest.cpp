#include <gmock/gmock.h>

#include "PhysicsTest.h"
#include "platform/physics/MeshCollider.h"

namespace rubble::test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

/// Writes each contact it hears to the journal as "Object.Event(Other)", or as
/// "Object.Stale(Other)" when itself, its object's collider or the other collider has been
/// switched off or deactivated already; then runs `react`.
class Witness : public Behaviour {
  RUBBLE_COMPONENT(Witness)
public:
  void OnTriggerEnter(Collider& other) override { Hear("TriggerEnter", other); }
  void OnTriggerExit(Collider& other) override { Hear("TriggerExit", other); }
  void OnCollisionEnter(const Collision& collision) override { Hear("CollisionEnter", *collision.collider); }

  std::function<void(Witness& self, Collider& other)> react;

private:
  void Hear(const std::string& what, Collider& other) {
    const Ref<Collider> own = Owner().GetComponent<Collider>();
    const bool live = IsActiveAndEnabled() && own && own->IsActiveAndEnabled() && other.IsActiveAndEnabled();
    Journal().push_back(Owner().Name() + "." + (live ? what : "Stale") + "(" + other.Owner().Name() + ")");
    if (react) react(*this, other);
  }
};
RUBBLE_REGISTER(Witness, type) {}

// What a behaviour does on hearing a contact.
enum class Act {
  None,
  DestroyOtherCollider,
  DestroyOtherObject,
  DeactivateOther,
  DeactivateOwnObject,
  SwitchOffOtherCollider,
  SwitchOffOwnCollider,
  ActivateLateBody,
  CloneBody,
  // Switches the other collider off and on again, then casts a ray, which brings the physics
  // in line with the scene in the middle of the step's callbacks.
  ToggleOtherAndCast,
  // An explosion at the zone's centre that throws every body out of it.
  Blast,
};

struct Heard {
  std::size_t min, max;
};
constexpr Heard Exactly(std::size_t count) { return {count, count}; }
constexpr Heard UpTo(std::size_t count) { return {0, count}; }

struct UpheavalCase {
  const char* name;
  bool solid;     // three crates touching the ground, else three bodies inside a trigger zone
  Act host;       // what the zone (or the ground) does on each contact it hears
  Act visitors;   // what each body does
  Heard hostHeard, visitorsHeard;  // in the step in which all three contacts begin
  std::size_t heardLater;          // contacts heard in the steps after
  std::size_t heardRestored;       // with every object and collider switched on again (zone only)
};

void PrintTo(const UpheavalCase& test, std::ostream* out) { *out << test.name; }

// A host (a static trigger zone, or the ground) and three bodies that all begin touching it in
// the same step, so that each callback runs while more of that step's contacts are queued.
// The third body's collider is a mesh.
class ContactUpheavalTest : public PhysicsTest, public ::testing::WithParamInterface<UpheavalCase> {
protected:
  void SetUp() override {
    const UpheavalCase& test = GetParam();
    host = test.solid ? &Box("Ground", {0, -0.5f, 0}, Motion::Static, false, {20, 1, 20})
                      : &Box("Zone", {0, 0, 0}, Motion::Static, true, {4, 4, 4});
    const float y = test.solid ? 0.24f : 0;  // 1 cm into the ground
    visitors = {&Box("A", {-1, y, 0}, Motion::Dynamic, false, {0.5f, 0.5f, 0.5f}),
                &Box("B", {0, y, 0}, Motion::Dynamic, false, {0.5f, 0.5f, 0.5f}), &world.CreateObject("C")};
    SceneObject& mesh = *visitors[2];
    mesh.transform.SetPosition({1, y, 0});
    mesh.transform.SetLocalScale({0.5f, 0.5f, 0.5f});
    mesh.AddComponent<MeshCollider>().SetMesh("box");
    mesh.AddComponent<RigidBody>().SetUseGravity(false);

    late = &Box("Late", {0, -1, 1}, Motion::Dynamic, false, {0.5f, 0.5f, 0.5f});
    late->AddComponent<Witness>();
    late->SetActive(false);
    crate = &world.CreateTemplateObject("Crate");
    crate->AddComponent<RigidBody>().SetUseGravity(false);
    crate->AddComponent<BoxCollider>().SetSize({0.5f, 0.5f, 0.5f});
    crate->AddComponent<Witness>();

    const auto react = [this](Act act, SceneObject& visitor) {
      return [this, act, &visitor](Witness& self, Collider& other) {
        if (reacting) Do(act, self, other, visitor);
      };
    };
    host->AddComponent<Witness>();
    for (SceneObject* visitor : visitors) {
      visitor->AddComponent<Witness>().react = react(test.visitors, *visitor);
      visitorRefs.emplace_back(visitor);
    }
    // The host's reaction is to whichever visitor it hears.
    host->GetComponent<Witness>()->react = [this, act = test.host](Witness& self, Collider& other) {
      if (reacting) Do(act, self, other, other.Owner());
    };
    hostRef = Ref<SceneObject>(host);
    hostName = host->Name();
  }

  void Do(Act act, Witness& self, Collider& other, SceneObject& visitor) {
    switch (act) {
      case Act::None: break;
      case Act::DestroyOtherCollider: world.Destroy(other); break;
      case Act::DestroyOtherObject: world.Destroy(other.Owner()); break;
      case Act::DeactivateOther: other.Owner().SetActive(false); break;
      case Act::DeactivateOwnObject: self.Owner().SetActive(false); break;
      case Act::SwitchOffOtherCollider: other.SetEnabled(false); break;
      case Act::SwitchOffOwnCollider: self.Owner().GetComponent<Collider>()->SetEnabled(false); break;
      case Act::ActivateLateBody: late->SetActive(true); break;
      case Act::CloneBody:
        world.Clone(*crate, visitor.transform.Position() + glm::vec3(0, 1, 0), glm::quat(1, 0, 0, 0));
        break;
      case Act::ToggleOtherAndCast:
        other.SetEnabled(false);
        other.SetEnabled(true);
        EXPECT_TRUE(Cast({0, 10, 0}, {0, -1, 0}));
        break;
      case Act::Blast: EXPECT_EQ(physics.AddExplosionForce(100, {0, 0, 0}, 5), 3u); break;
    }
  }

  /// How many of `lines` are about the host, and how many about the visitors; fails on a stale one.
  std::pair<std::size_t, std::size_t> Count(const std::vector<std::string>& lines) const {
    std::size_t ofHost = 0, ofVisitors = 0;
    for (const std::string& line : lines) {
      EXPECT_EQ(line.find("Stale"), std::string::npos) << line << " heard after it was switched off";
      (line.starts_with(hostName + ".") ? ofHost : ofVisitors) += 1;
    }
    return {ofHost, ofVisitors};
  }

  SceneObject* host = nullptr;
  Ref<SceneObject> hostRef;
  std::string hostName;
  std::vector<SceneObject*> visitors;
  std::vector<Ref<SceneObject>> visitorRefs;
  SceneObject* late = nullptr;
  SceneObject* crate = nullptr;
  bool reacting = true;  // in the first step only
};

TEST_P(ContactUpheavalTest, IsSafeAndWhatWasSwitchedOffHearsNoMoreOfTheStep) {
  const UpheavalCase& test = GetParam();
  Steps(1);
  reacting = false;  // from here on the contacts are only counted
  const std::vector<std::string> first = TakeEvents();
  const auto [ofHost, ofVisitors] = Count(first);
  EXPECT_GE(ofHost, test.hostHeard.min) << ::testing::PrintToString(first);
  EXPECT_LE(ofHost, test.hostHeard.max) << ::testing::PrintToString(first);
  EXPECT_GE(ofVisitors, test.visitorsHeard.min) << ::testing::PrintToString(first);
  EXPECT_LE(ofVisitors, test.visitorsHeard.max) << ::testing::PrintToString(first);

  Steps(3);
  const std::vector<std::string> later = TakeEvents();
  const auto [laterHost, laterVisitors] = Count(later);
  EXPECT_EQ(laterHost + laterVisitors, test.heardLater) << ::testing::PrintToString(later);

  if (test.solid) return;
  // Everything back on: what was switched off meets the zone afresh.
  std::vector<SceneObject*> all;
  for (const Ref<SceneObject>& visitor : visitorRefs)
    if (visitor) all.push_back(visitor.Get());
  if (hostRef) all.push_back(host);
  for (SceneObject* object : all) {
    object->SetActive(true);
    if (Ref<Collider> collider = object->GetComponent<Collider>()) collider->SetEnabled(true);
  }
  Steps(2);
  const std::vector<std::string> restored = TakeEvents();
  const auto [restoredHost, restoredVisitors] = Count(restored);
  EXPECT_EQ(restoredHost + restoredVisitors, test.heardRestored) << ::testing::PrintToString(restored);
}

constexpr bool kZone = false, kGround = true;

INSTANTIATE_TEST_SUITE_P(
    EveryChange, ContactUpheavalTest,
    ::testing::Values(
        // Marked for destruction, a collider still exists until the frame ends, and still hears.
        UpheavalCase{"ZoneDestroysTheEnteringCollider", kZone, Act::DestroyOtherCollider, Act::None, Exactly(3),
                     Exactly(3), 0, 0},
        UpheavalCase{"ZoneDestroysTheEnteringObject", kZone, Act::DestroyOtherObject, Act::None, Exactly(3),
                     Exactly(3), 0, 0},
        UpheavalCase{"BodiesDestroyTheZone", kZone, Act::None, Act::DestroyOtherObject, Exactly(3), Exactly(3), 0, 0},
        UpheavalCase{"BothDestroyTheOther", kZone, Act::DestroyOtherObject, Act::DestroyOtherObject, Exactly(3),
                     Exactly(3), 0, 0},
        // Switched off or deactivated, it hears nothing more, nor does the other side about it.
        UpheavalCase{"ZoneDeactivatesTheEnteringObject", kZone, Act::DeactivateOther, Act::None, Exactly(3), UpTo(3),
                     0, 6},
        UpheavalCase{"ZoneSwitchesOffTheEnteringCollider", kZone, Act::SwitchOffOtherCollider, Act::None, Exactly(3),
                     UpTo(3), 0, 6},
        UpheavalCase{"ZoneDeactivatesItself", kZone, Act::DeactivateOwnObject, Act::None, Exactly(1), UpTo(1), 0, 6},
        UpheavalCase{"ZoneSwitchesOffItsCollider", kZone, Act::SwitchOffOwnCollider, Act::None, Exactly(1), UpTo(1), 0,
                     6},
        UpheavalCase{"BodiesDeactivateTheZone", kZone, Act::None, Act::DeactivateOther, UpTo(1), Exactly(1), 0, 6},
        UpheavalCase{"BodiesSwitchOffTheirColliders", kZone, Act::None, Act::SwitchOffOwnCollider, UpTo(3), Exactly(3),
                     0, 6},
        UpheavalCase{"BodiesDeactivateThemselves", kZone, Act::None, Act::DeactivateOwnObject, UpTo(3), Exactly(3), 0,
                     6},
        UpheavalCase{"BothDeactivateTheOther", kZone, Act::DeactivateOther, Act::DeactivateOther, UpTo(3), UpTo(1), 0,
                     6},
        // What joins during the callbacks meets the zone from the next step on.
        UpheavalCase{"ZoneActivatesABodyInsideIt", kZone, Act::ActivateLateBody, Act::None, Exactly(3), Exactly(3), 2,
                     0},
        UpheavalCase{"ZoneClonesBodiesInsideIt", kZone, Act::CloneBody, Act::None, Exactly(3), Exactly(3), 6, 0},
        UpheavalCase{"BodiesCloneBodiesInsideTheZone", kZone, Act::None, Act::CloneBody, Exactly(3), Exactly(3), 6, 0},
        // Switched off and on again, a collider begins its contacts afresh in the next step.
        UpheavalCase{"ZoneTogglesTheEnteringColliderAndCastsARay", kZone, Act::ToggleOtherAndCast, Act::None,
                     Exactly(3), UpTo(3), 6, 0},
        UpheavalCase{"ZoneBlowsTheBodiesOut", kZone, Act::Blast, Act::None, Exactly(3), Exactly(3), 6, 0},
        // The same with solid contacts.
        UpheavalCase{"GroundDestroysTheCollidingCollider", kGround, Act::DestroyOtherCollider, Act::None, Exactly(3),
                     Exactly(3), 0, 0},
        UpheavalCase{"GroundDeactivatesTheCollidingObject", kGround, Act::DeactivateOther, Act::None, Exactly(3),
                     UpTo(3), 0, 0},
        UpheavalCase{"GroundSwitchesOffItsCollider", kGround, Act::SwitchOffOwnCollider, Act::None, Exactly(1),
                     UpTo(1), 0, 0},
        UpheavalCase{"CratesSwitchOffTheirColliders", kGround, Act::None, Act::SwitchOffOwnCollider, UpTo(3),
                     Exactly(3), 0, 0},
        UpheavalCase{"CratesDestroyTheGround", kGround, Act::None, Act::DestroyOtherObject, Exactly(3), Exactly(3), 0,
                     0}),
    [](const ::testing::TestParamInfo<UpheavalCase>& param) { return std::string(param.param.name); });

class ContactLifetimeTest : public PhysicsTest {};

TEST_F(ContactLifetimeTest, AnObjectMarkedForDestructionStillMeetsThingsInTheLaterStepsOfItsFrame) {
  // The rocket crosses two zones within one frame of five steps; the first destroys it on entry.
  SceneObject& first = Box("First", {0, 0, 0}, Motion::Static, true, {1, 1, 1});
  first.AddComponent<ContactProbe>().react = [&] {
    if (Ref<SceneObject> rocket = world.FindPath("Rocket")) world.Destroy(*rocket);
  };
  SceneObject& second = Box("Second", {2, 0, 0}, Motion::Static, true, {1, 1, 1});
  second.AddComponent<ContactProbe>();
  SceneObject& rocket = Box("Rocket", {-0.7f, 0, 0}, Motion::Dynamic, false, {0.2f, 0.2f, 0.2f});
  rocket.AddComponent<ContactProbe>();
  rocket.GetComponent<RigidBody>()->SetVelocity({30, 0, 0});
  Ref<SceneObject> rocketRef(&rocket);

  Frames(1, 0.1);
  EXPECT_THAT(TakeEvents(), UnorderedElementsAre("First.TriggerEnter(Rocket)", "Rocket.TriggerEnter(First)",
                                                 "First.TriggerExit(Rocket)", "Rocket.TriggerExit(First)",
                                                 "Second.TriggerEnter(Rocket)", "Rocket.TriggerEnter(Second)"));
  EXPECT_FALSE(rocketRef);
  Steps(3);
  EXPECT_THAT(TakeEvents(), IsEmpty()) << "gone without a word";
  EXPECT_EQ(physics.SimulatedObjectCount(), 2u);
}

TEST_F(ContactLifetimeTest, ABodysTriggerSwitchedBackOnMeetsWhatItAlreadyOverlapsAfresh) {
  SceneObject& wall = Box("Wall", {0, 0, 0});
  wall.AddComponent<ContactProbe>();
  SceneObject& car = world.CreateObject("Car");
  car.transform.SetPosition({0, 0, 2});
  car.AddComponent<RigidBody>().SetUseGravity(false);
  SceneObject& sensor = Box("Sensor", {0, 0, 1}, Motion::Static, true, {1, 1, 1.5f}, &car);
  sensor.AddComponent<ContactProbe>();
  BoxCollider& sensorCollider = *sensor.GetComponent<BoxCollider>();
  const auto met = UnorderedElementsAre("Wall.TriggerEnter(Sensor)", "Sensor.TriggerEnter(Wall)");
  Steps(2);
  EXPECT_THAT(TakeEvents(), met);

  sensor.SetActive(false);
  Steps(2);
  EXPECT_THAT(TakeEvents(), IsEmpty());
  sensor.SetActive(true);
  Steps(2);
  EXPECT_THAT(TakeEvents(), met) << "reactivated";

  // Off and on again within one frame is a new contact too.
  sensorCollider.SetEnabled(false);
  sensorCollider.SetEnabled(true);
  Steps(2);
  EXPECT_THAT(TakeEvents(), met) << "switched off and on";

  // And so is the whole car, body and all.
  car.SetActive(false);
  Steps(1);
  car.SetActive(true);
  Steps(2);
  EXPECT_THAT(TakeEvents(), met) << "the car reactivated";
}

}  // namespace
}  // namespace rubble::test
