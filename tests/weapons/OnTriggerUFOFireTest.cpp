/*
 * Checks that a shot makes one blast and one "ufoWarp" sound at its first contact with a thing
 * tagged "ground" or "blank", whether it arrives as a trigger or as a collision. The first test
 * calls the hooks directly through Touch, which allows exact sequences of contacts; the second
 * lets physics steps produce them. Both read the result from the scene roots and the recorded
 * sounds.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "platform/core/CallbackBoundary.h"
#include "support/VectorExpect.h"
#include "weapons/OnTriggerUFOFire.h"

namespace rubble::game {
namespace {

using test::DestructionTest;
using test::ExpectNear;
using test::Motion;

using Sounds = std::vector<std::string>;

// Shots are made without a rotation, so a blast that copied the shot's would give a dot product of
// about 0.92 and fail.
const glm::quat kBlastTurn = EulerDegrees({0, 45, 0});

enum class Path { Trigger, Collision };

struct Contact {
  Path path;
  const char* tag;
};

class OnTriggerUFOFireTest : public DestructionTest {
protected:
  OnTriggerUFOFireTest() { blast = &Template("UFOBlast", {0, -50, 0}, kBlastTurn); }

  OnTriggerUFOFire& Shot(glm::vec3 at, Motion motion, bool trigger, glm::vec3 velocity = {0, 0, 0}) {
    SceneObject& shot = Box("Shot", at, motion, trigger, {0.5f, 0.5f, 0.5f});
    // The body is looked up only when there is a velocity to set.
    if (velocity != glm::vec3(0, 0, 0)) shot.GetComponent<RigidBody>()->SetVelocity(velocity);
    auto& fire = shot.AddComponent<OnTriggerUFOFire>();
    fire.ufoBlast = blast;
    return fire;
  }
  // The contact, through the boundary the engine calls the hooks through, with a thing tagged
  // `contact.tag` far away.
  void Touch(OnTriggerUFOFire& fire, Contact contact) {
    // Far below the shots, so that physics adds no contact of its own to the one delivered here.
    SceneObject& other = Box(contact.tag, {0, -300, 0});
    other.SetTag(contact.tag);
    RunGuarded(fire, "contact", [&] {
      if (contact.path == Path::Trigger) {
        fire.OnTriggerEnter(*other.GetComponent<BoxCollider>());
      } else {
        // Only the collider and the object are filled in; the other members keep their defaults.
        const Collision collision{.collider = other.GetComponent<BoxCollider>().Get(), .object = &other};
        fire.OnCollisionEnter(collision);
      }
    });
  }
  std::vector<SceneObject*> Blasts() const { return Roots("UFOBlast"); }

  SceneObject* blast = nullptr;
};

TEST_F(OnTriggerUFOFireTest, TheFirstGroundContactOnEitherPathMakesTheOneBlast) {
  const struct {
    const char* name;
    std::vector<Contact> contacts;
    // Running totals for this shot. The capitalised "Ground" adds nothing, as tags are compared
    // with case.
    std::vector<std::size_t> blasts;  // after each contact
  } cases[] = {
      {"ground then blank, by triggers", {{Path::Trigger, "ground"}, {Path::Trigger, "blank"}}, {1, 1}},
      {"blank then ground, by collisions", {{Path::Collision, "blank"}, {Path::Collision, "ground"}}, {1, 1}},
      {"a collision, then a trigger", {{Path::Collision, "ground"}, {Path::Trigger, "blank"}}, {1, 1}},
      {"a trigger, then a collision", {{Path::Trigger, "blank"}, {Path::Collision, "ground"}}, {1, 1}},
      {"other tags first leave it armed",
       {{Path::Trigger, "Hit"},
        {Path::Collision, "break"},
        {Path::Trigger, "Untagged"},
        {Path::Collision, "Ground"},
        {Path::Trigger, "blank"},
        {Path::Collision, "ground"}},
       {0, 0, 0, 0, 1, 1}},
  };
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    x += 10;
    OnTriggerUFOFire& fire = Shot({x, 5, 0}, Motion::Kinematic, false);
    // Blasts of earlier cases stay in the scene, so counts are relative to this number. The
    // changing x shows that the blast belongs to this shot.
    const std::size_t before = Blasts().size();
    for (std::size_t i = 0; i < c.contacts.size(); ++i) {
      SCOPED_TRACE(c.contacts[i].tag);
      Touch(fire, c.contacts[i]);
      ASSERT_EQ(Blasts().size(), before + c.blasts[i]);
      // A sound is due only where the total rises from 0 to 1. In the last case that is the fifth
      // contact; the sixth stays silent.
      EXPECT_EQ(TakeSounds(), c.blasts[i] && (i == 0 || !c.blasts[i - 1]) ? Sounds{"ufoWarp"} : Sounds{});
    }
    const SceneObject& made = *Blasts().back();
    ExpectNear(made.transform.Position(), {x, 5, 0}, 1e-4f, "at the shot");
    EXPECT_NEAR(glm::dot(made.transform.Rotation(), kBlastTurn), 1, 1e-5f) << "the template's own rotation";
    EXPECT_FALSE(made.IsActiveSelf()) << "keeps the template's state";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(OnTriggerUFOFireTest, ShotsBlastWhereTheyHitTheGroundInFlight) {
  Box("Ground", {0, -1, 0}, Motion::Static, false, {100, 2, 100}).SetTag("ground");
  Box("Field", {30, -1, 0}, Motion::Static, true, {10, 2, 10}).SetTag("blank");
  Shot({0, 3, 0}, Motion::Dynamic, false, {0, -20, 0});    // collides with the ground
  Shot({30, 3, 0}, Motion::Kinematic, true, {0, 0, 0});     // its trigger, moved into the field
  // One step outside the field first, so that the move below is an entry. The falling shot drops
  // only about 0.4 units meanwhile.
  Steps(1);
  // The shot made last is the kinematic one. The spot lies inside both the field and the wider
  // ground box, yet one blast is expected of it.
  Roots("Shot").back()->transform.SetPosition({30, -1, 0});
  Steps(20);
  ASSERT_EQ(Blasts().size(), 2u);
  // The moved shot touched first.
  ExpectNear(Blasts()[0]->transform.Position(), {30, -1, 0});
  const glm::vec3 landed = Blasts()[1]->transform.Position();
  // The ground's top is at y 0 and the shot is half a unit high, so it rests with its centre at
  // 0.25.
  EXPECT_NEAR(landed.x, 0, 1e-3f);
  EXPECT_NEAR(landed.y, 0.25f, 0.3f) << "the falling shot, on the ground";
  EXPECT_EQ(TakeSounds(), (Sounds{"ufoWarp", "ufoWarp"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::game
