/*
 * Runs one set of tests over two behaviours, OnTriggerEnablePieces and OnTriggerBurnTrees, which
 * break a structure when an object tagged "break" touches it. The fixture builds the effect
 * templates, a camera shake and structures; a test then either drops a box through the physics or
 * calls the trigger hook directly, and reads the outcome from sounds, scene roots, visibility and
 * the log. Where the two differ, the expectation comes from Expected. A break that fails midway
 * keeps the steps already done but leaves the structure unbroken, and several tests rely on that
 * order of steps.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "destruction/OnTriggerBurnTrees.h"
#include "destruction/OnTriggerEnablePieces.h"
#include "flow/GameManager.h"
#include "platform/controls/CameraShake.h"
#include "platform/core/CallbackBoundary.h"
#include "platform/render/MeshRenderer.h"
#include "support/VectorExpect.h"

namespace rubble::game {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using test::DestructionTest;
using test::ExpectNear;

// Where the twins part ways.
template <class Twin>
struct Expected;

// With hasNotRenderer set and no renderer given, this twin skips the hiding step and completes the
// break.
template <>
struct Expected<OnTriggerEnablePieces> {
  static constexpr bool shakesCamera = true;
  static constexpr bool hasBuilding4 = true;
  static constexpr bool emptyRendererSkipped = true;
};

// Here the same empty renderer is an error that stops the break before the pieces are shown.
template <>
struct Expected<OnTriggerBurnTrees> {
  static constexpr bool shakesCamera = false;
  static constexpr bool hasBuilding4 = false;
  static constexpr bool emptyRendererSkipped = false;
};

// The structure and both templates are turned about different axes, so a copy's rotation tells
// whether it was taken from the structure or kept from the template.
const glm::quat kStructureTurn = EulerDegrees({0, 40, 0});
const glm::quat kExplosionTurn = EulerDegrees({10, 0, 0});

// The base depends on Twin, so the typed tests must reach inherited members through this->, and
// member templates need the template keyword.
template <class Twin>
class BreakableStructureTest : public DestructionTest {
protected:
  // Both templates stand well away from the origin, so a copy left at its template's place would
  // be noticed when a structure at the origin breaks. The shake exists before a test builds its
  // structure.
  BreakableStructureTest() {
    explosion = &Template("Explosion", {50, 0, 0}, kExplosionTurn);
    buildingExplosion = &Template("BuildingExplosion", {60, 0, 0}, EulerDegrees({0, 0, 20}));
    shake = &this->world.CreateObject("Camera").template AddComponent<CameraShake>();
  }

  // A structure turned about y with a trigger 4 units across, its own mesh renderer (unless
  // not `withOwnRenderer`), smash sound 1, both templates and inactive pieces; `configure` runs
  // before its start-up.
  Twin& Structure(glm::vec3 at, const std::function<void(Twin&)>& configure = {}, bool withOwnRenderer = true) {
    SceneObject& object = world.CreateObject("Building");
    object.transform.SetPositionAndRotation(at, kStructureTurn);
    BoxCollider& trigger = object.AddComponent<BoxCollider>();
    // With the object unscaled this reaches 2 units from the centre along each axis, so a box
    // dropped from 5 units above starts clear of it.
    trigger.SetSize({4, 4, 4});
    trigger.SetTrigger(true);
    if (withOwnRenderer) object.AddComponent<MeshRenderer>();
    SceneObject& pieces = world.CreateObject("Pieces", &object);
    // Hidden from the start, so that finding it active later proves the break showed it.
    pieces.SetActive(false);
    Twin& twin = object.AddComponent<Twin>();
    twin.gameManager = manager;
    twin.building1 = true;
    twin.explosion = explosion;
    twin.buildingExplosion = buildingExplosion;
    twin.pieces = &pieces;
    // Runs after the defaults above and can therefore override them, but before the step that lets
    // the behaviour start up.
    if (configure) configure(twin);
    Steps(1);
    return twin;
  }
  // Drops a box tagged `tag` into the structure's trigger from 5 units above and lets it get
  // well inside.
  void Strike(Twin& twin, const std::string& tag = "break") {
    Projectile("Rocket", tag, twin.OwnerTransform().Position() + glm::vec3(0, 5, 0), {0, -25, 0});
    Steps(8);
  }
  // The hook itself, for cases that need no physics: `striker` touches the structure, through
  // the boundary the engine calls it through.
  void Touch(Twin& twin, SceneObject& striker) {
    // The guard turns a failure inside the hook into a logged error, so the test carries on and
    // can check what was done before it. The striker must have a BoxCollider, as the pointer is
    // dereferenced unchecked.
    RunGuarded(twin, "OnTriggerEnter", [&] { twin.OnTriggerEnter(*striker.GetComponent<BoxCollider>()); });
  }

  // The behaviour's own once-only flag, read by name. It stays false after a break that failed
  // midway, so it marks a finished break and not merely a begun one.
  static bool Broken(Twin& twin) { return Flag(twin, "oneTimeUsage"); }
  static bool Shown(const Ref<SceneObject>& object) { return object->IsActiveSelf(); }
  // Needs a structure built with its own renderer; the pointer is not checked.
  static bool ModelShown(Twin& twin) { return twin.Owner().template GetComponent<MeshRenderer>()->IsEnabled(); }

  SceneObject* explosion = nullptr;
  SceneObject* buildingExplosion = nullptr;
  CameraShake* shake = nullptr;
};

using Twins = ::testing::Types<OnTriggerEnablePieces, OnTriggerBurnTrees>;
// Each test body below is compiled and run once per type, with TypeParam naming the behaviour
// under test.
TYPED_TEST_SUITE(BreakableStructureTest, Twins);

TYPED_TEST(BreakableStructureTest, ABreakContactBreaksItOnceAndItsTriggerStaysInPlace) {
  TypeParam& structure = this->Structure({0, 0, 0});
  // Held through a Ref, which turns false once the object is destroyed; a plain reference would
  // dangle after the break.
  Ref<SceneObject> rocket = this->Projectile("Rocket", "break", {0, 5, 0}, {0, -25, 0});
  this->Steps(8);

  EXPECT_TRUE(this->Broken(structure));
  EXPECT_THAT(this->TakeSounds(), ElementsAre("buildingSmash1"));
  EXPECT_EQ(this->shake->IsShaking(), Expected<TypeParam>::shakesCamera);
  EXPECT_FALSE(rocket) << "the striking object is used up";
  ASSERT_EQ(this->Roots("BuildingExplosion").size(), 1u);
  const SceneObject& effect = *this->Roots("BuildingExplosion")[0];
  EXPECT_EQ(effect.transform.Position(), glm::vec3(0, 0, 0)) << "at the structure";
  // Two unit quaternions of the same rotation and sign have a dot product of 1, so this fails if
  // the effect kept its template's turn about z.
  EXPECT_NEAR(glm::dot(effect.transform.Rotation(), kStructureTurn), 1, 1e-5f);
  EXPECT_FALSE(effect.IsActiveSelf()) << "keeps its template's state";
  EXPECT_THAT(this->Roots("Explosion"), IsEmpty());
  EXPECT_FALSE(this->ModelShown(structure));
  EXPECT_TRUE(this->Shown(structure.pieces));
  EXPECT_TRUE(structure.Owner().IsActiveSelf());
  EXPECT_EQ(this->log.Count(LogLevel::Error), 0u);

  // The trigger still hears contacts after the break; the guard ignores them.
  structure.Owner().template AddComponent<test::ContactProbe>();
  this->Steps(30);  // the shake runs out
  ASSERT_FALSE(this->shake->IsShaking());
  // Drops the events gathered so far, so that the list below holds the second rocket's contact
  // alone.
  this->TakeJournal();
  Ref<SceneObject> second = this->Projectile("Rocket2", "break", {0, 5, 0}, {0, -25, 0});
  this->Steps(8);
  // The probe proves that the contact did arrive, so the missing effects below are owed to the
  // guard and not to a rocket that missed.
  EXPECT_THAT(this->TakeEvents(), ElementsAre("Building.TriggerEnter(Rocket2)"));
  EXPECT_TRUE(second) << "nothing destroyed";
  EXPECT_THAT(this->TakeSounds(), IsEmpty());
  EXPECT_FALSE(this->shake->IsShaking());
  EXPECT_EQ(this->Roots("BuildingExplosion").size(), 1u);
}

TYPED_TEST(BreakableStructureTest, TheGameWideFlagsDecideTheStrikingObjectsFate) {
  // Either flag lets the striker survive. The explosion at the striker needs isUfoEnabled without
  // isNotDestroyAble, so with both set the striker survives and no explosion appears.
  const struct {
    bool isUfoEnabled;
    bool isNotDestroyAble;
    bool strikerSurvives;
    bool explosionAtStriker;
  } cases[] = {
      {false, false, false, false},
      {false, true, true, false},
      {true, false, true, true},
      {true, true, true, false},
  };
  float x = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "isUfoEnabled " << c.isUfoEnabled << ", isNotDestroyAble " << c.isNotDestroyAble);
    // Moves each case to fresh ground, 20 units from the last, because the earlier structures stay
    // in the scene with triggers 4 units across.
    x += 20;
    this->manager->isUfoEnabled = c.isUfoEnabled;
    this->manager->isNotDestroyAble = c.isNotDestroyAble;
    TypeParam& structure = this->Structure({x, 0, 0});
    // Building explosions of earlier cases are never removed, so the check compares against this
    // count and not against a fixed number.
    const std::size_t before = this->Roots("BuildingExplosion").size();
    Ref<SceneObject> rocket = this->Projectile("Rocket", "break", {x, 5, 0}, {0, -25, 0});
    // Where the striker stood when the contact was heard.
    glm::vec3 contactAt{0, 0, 0};
    // Advances one step at a time so that the position kept is that of the step in which the break
    // happened. The loop also ends when the rocket is destroyed, or below y -10 if it passed
    // through without a break.
    while (rocket && !this->Broken(structure) && rocket->transform.Position().y > -10) {
      this->Steps(1);
      if (rocket) contactAt = rocket->transform.Position();
    }

    EXPECT_TRUE(this->Broken(structure));
    EXPECT_EQ(static_cast<bool>(rocket), c.strikerSurvives);
    const std::vector<SceneObject*> explosions = this->Roots("Explosion");
    ASSERT_EQ(explosions.size(), c.explosionAtStriker ? 1u : 0u);
    if (c.explosionAtStriker) {
      ExpectNear(explosions[0]->transform.Position(), contactAt, 1e-4f);
      EXPECT_NEAR(glm::dot(explosions[0]->transform.Rotation(), kExplosionTurn), 1, 1e-5f) << "the template's own";
      // Removed so that the next case again counts its explosions from zero.
      this->world.Destroy(*explosions[0]);
    }
    ASSERT_EQ(this->Roots("BuildingExplosion").size(), before + 1) << "whatever the flags";
    EXPECT_EQ(this->Roots("BuildingExplosion").back()->transform.Position(), glm::vec3(x, 0, 0));
    EXPECT_TRUE(this->Shown(structure.pieces));
    if (rocket) this->world.Destroy(*rocket);
    this->Steps(1);
  }
  EXPECT_EQ(this->log.Count(LogLevel::Error), 0u);
}

TYPED_TEST(BreakableStructureTest, TheFirstSoundFlagSetPicksTheOnlySmashThatPlays) {
  // The order of precedence is building1, building2, building3, building4. With building2 and
  // building3 both set, only buildingSmash2 plays; with none set the break is silent but still
  // completes.
  const struct {
    std::vector<const char*> flags;
    const char* clip;  // nullptr: silent
  } cases[] = {
      {{}, nullptr},
      {{"building1"}, "buildingSmash1"},
      {{"building2", "building3"}, "buildingSmash2"},
      {{"building3"}, "buildingSmash3"},
      {{"building1", "building2", "building3"}, "buildingSmash1"},
      {{"building4"}, "buildingSmash4"},
      {{"building3", "building4"}, "buildingSmash3"},
      {{"building1", "building4"}, "buildingSmash1"},
  };
  // Parked far below the structures, since this test calls the hook directly and wants no contact
  // from the physics.
  SceneObject& rocket = this->Projectile("Rocket", "break", {0, -50, 0}, {0, 0, 0});
  // Keeps the one rocket alive through all the cases; otherwise the first break would destroy it.
  this->manager->isNotDestroyAble = true;
  int run = 0;
  for (const auto& c : cases) {
    // The trees have no such field, so the cases that name it are left out for them.
    const bool needsFourth = std::ranges::any_of(c.flags, [](std::string_view f) { return f == "building4"; });
    if (needsFourth && !Expected<TypeParam>::hasBuilding4) continue;
    SCOPED_TRACE(c.clip ? c.clip : "silent");
    TypeParam& structure = this->Structure({0, 0, 0});
    // Structure() sets this flag by default, and it would win over the flags of the case.
    structure.building1 = false;
    // Set by name, so the same table compiles for the twin that has no building4 member.
    for (const char* flag : c.flags) this->Flag(structure, flag) = true;
    this->TakeSounds();

    this->Touch(structure, rocket);
    EXPECT_TRUE(this->Broken(structure));
    if (c.clip) EXPECT_THAT(this->TakeSounds(), ElementsAre(c.clip));
    else EXPECT_THAT(this->TakeSounds(), IsEmpty());
    ++run;
  }
  // Three of the eight cases name building4, which leaves five for the trees. The count guards
  // against cases being skipped unnoticed.
  EXPECT_EQ(run, Expected<TypeParam>::hasBuilding4 ? 8 : 5);
  if constexpr (!Expected<TypeParam>::hasBuilding4) {
    const TypeInfo& type = *ComponentRegistry::Global().Of<TypeParam>();
    EXPECT_EQ(type.FindField("building4"), nullptr) << "trees have three smash sounds";
  }
}

TYPED_TEST(BreakableStructureTest, OtherTagsChangeNothingBeforeOrAfterTheBreak) {
  TypeParam& structure = this->Structure({0, 0, 0});
  // "break2" shows that the whole tag is compared, not just its beginning.
  for (const char* tag : {"break2", "Hit", "Untagged"}) {
    SCOPED_TRACE(tag);
    Ref<SceneObject> other = this->Projectile(tag, tag, {0, 5, 0}, {0, -25, 0});
    this->Steps(8);
    EXPECT_TRUE(other);
    EXPECT_FALSE(this->Broken(structure));
    EXPECT_FALSE(this->Shown(structure.pieces));
    EXPECT_TRUE(this->ModelShown(structure));
    EXPECT_FALSE(this->shake->IsShaking());
  }
  EXPECT_THAT(this->TakeSounds(), IsEmpty());
  EXPECT_THAT(this->Roots("BuildingExplosion"), IsEmpty());

  this->Strike(structure);
  ASSERT_TRUE(this->Broken(structure));
  // Throws away the sound of the break itself, so the check after the next contact starts from
  // nothing.
  this->TakeSounds();
  Ref<SceneObject> hit = this->Projectile("Hit", "Hit", {0, 5, 0}, {0, -25, 0});
  this->Steps(8);
  EXPECT_TRUE(hit);
  EXPECT_THAT(this->TakeSounds(), IsEmpty());
  EXPECT_EQ(this->Roots("BuildingExplosion").size(), 1u);
}

TYPED_TEST(BreakableStructureTest, MorePiecesAreSwappedForTheirOriginalsOnlyWhenAskedFor) {
  SceneObject& rocket = this->Projectile("Rocket", "break", {0, -50, 0}, {0, 0, 0});
  this->manager->isNotDestroyAble = true;
  // Adds matching entries to two parallel lists: a hidden broken part and a visible original at
  // the same index.
  const auto pairs = [&](TypeParam& structure, int count) {
    for (int i = 0; i < count; ++i) {
      SceneObject& broken = this->world.CreateObject("More" + std::to_string(i));
      broken.SetActive(false);
      structure.morePieces.push_back(&broken);
      structure.originals.push_back(&this->world.CreateObject("Original" + std::to_string(i)));
    }
  };

  for (const bool hasMorePieces : {true, false}) {
    SCOPED_TRACE(hasMorePieces ? "hasMorePieces" : "no hasMorePieces");
    TypeParam& structure = this->Structure({0, 0, 0});
    structure.hasMorePieces = hasMorePieces;
    pairs(structure, 2);
    this->Touch(structure, rocket);
    EXPECT_TRUE(this->Broken(structure));
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(this->Shown(structure.morePieces[i]), hasMorePieces);
      EXPECT_EQ(this->Shown(structure.originals[i]), !hasMorePieces);
    }
  }

  // A list of originals shorter than morePieces stops the break at the first unmatched part.
  TypeParam& uneven = this->Structure({0, 0, 0});
  uneven.hasMorePieces = true;
  pairs(uneven, 2);
  // Entry 0 is swapped in full. For entry 1 the broken part is shown first and the lookup of its
  // original then fails, so that part stays visible although the break did not finish.
  uneven.originals.pop_back();
  this->Touch(uneven, rocket);
  EXPECT_FALSE(this->Broken(uneven));
  EXPECT_TRUE(this->Shown(uneven.morePieces[1]));
  EXPECT_FALSE(this->Shown(uneven.originals[0]));
  EXPECT_TRUE(this->ErrorSays("originals has no entry 1"));

  // An empty entry fails in the usual way, naming it.
  TypeParam& holey = this->Structure({0, 0, 0});
  holey.hasMorePieces = true;
  pairs(holey, 2);
  // Now the failure comes one step earlier, at showing part 1, so original 1 has not been hidden
  // yet.
  holey.morePieces[1] = nullptr;
  // Clears the error of the uneven case, so that the message checked below can only come from this
  // one.
  this->log.lines.clear();
  this->Touch(holey, rocket);
  EXPECT_FALSE(this->Broken(holey));
  EXPECT_TRUE(this->Shown(holey.morePieces[0]));
  EXPECT_TRUE(this->Shown(holey.originals[1]));
  EXPECT_TRUE(this->ErrorSays("field morePieces[1]"));
}

TYPED_TEST(BreakableStructureTest, TheIntactModelMayBeASeparateObject) {
  SceneObject& rocket = this->Projectile("Rocket", "break", {0, -50, 0}, {0, 0, 0});
  this->manager->isNotDestroyAble = true;

  SceneObject& model = this->world.CreateObject("Model");
  TypeParam& separate = this->Structure({0, 0, 0}, [&](TypeParam& s) {
    s.hasNotRenderer = true;
    s.renderer = &model;
  });
  this->Touch(separate, rocket);
  EXPECT_TRUE(this->Broken(separate));
  // The separate model is switched off as a whole object, whereas a structure's own model has just
  // its mesh renderer disabled.
  EXPECT_FALSE(model.IsActiveSelf());
  EXPECT_TRUE(this->ModelShown(separate)) << "its own renderer is not the model";
  EXPECT_TRUE(this->Shown(separate.pieces));

  TypeParam& without = this->Structure({0, 0, 0}, [](TypeParam& s) { s.hasNotRenderer = true; });
  this->Touch(without, rocket);
  // The same set-up has opposite outcomes for the twins: one breaks without hiding anything, the
  // other stops with an error naming the field.
  EXPECT_EQ(this->Broken(without), Expected<TypeParam>::emptyRendererSkipped);
  EXPECT_EQ(this->Shown(without.pieces), Expected<TypeParam>::emptyRendererSkipped);
  EXPECT_EQ(this->ErrorSays("field renderer"), !Expected<TypeParam>::emptyRendererSkipped);

  // Without hasNotRenderer, an object lacking a mesh renderer of its own cannot hide it.
  TypeParam& bare = this->Structure({0, 0, 0}, {}, false);
  this->log.lines.clear();
  this->Touch(bare, rocket);
  EXPECT_FALSE(this->Broken(bare));
  EXPECT_FALSE(this->Shown(bare.pieces));
  EXPECT_TRUE(this->ErrorSays("field _meshRenderer"));
}

TYPED_TEST(BreakableStructureTest, AMissingReferenceLeavesItBreakableUntilMended) {
  TypeParam& structure = this->Structure({0, 0, 0});
  // Taken before the field is cleared, so that the same object can be put back for the second
  // strike.
  SceneObject& pieces = *structure.pieces;
  structure.pieces = nullptr;

  Ref<SceneObject> first = this->Projectile("Rocket", "break", {0, 5, 0}, {0, -25, 0});
  this->Steps(8);
  EXPECT_TRUE(this->ErrorSays("field pieces"));
  // The flag is still unset, so the next contact tries the whole break again. That is why the
  // sound plays a second time and a second building explosion appears below.
  EXPECT_FALSE(this->Broken(structure));
  // The steps before the failing one have happened.
  EXPECT_THAT(this->TakeSounds(), ElementsAre("buildingSmash1"));
  EXPECT_FALSE(first);
  EXPECT_EQ(this->Roots("BuildingExplosion").size(), 1u);
  EXPECT_FALSE(this->ModelShown(structure));

  structure.pieces = &pieces;
  this->Strike(structure);
  EXPECT_TRUE(this->Broken(structure));
  EXPECT_TRUE(pieces.IsActiveSelf());
  EXPECT_THAT(this->TakeSounds(), ElementsAre("buildingSmash1"));
  EXPECT_EQ(this->Roots("BuildingExplosion").size(), 2u);
}

TYPED_TEST(BreakableStructureTest, BreaksWithoutACameraShakeInTheScene) {
  this->world.Destroy(this->shake->Owner());
  // Lets the destruction take effect before the structure is built, so that its start-up meets a
  // scene with no shake.
  this->Steps(1);
  TypeParam& structure = this->Structure({0, 0, 0});
  this->Strike(structure);
  EXPECT_TRUE(this->Broken(structure));
  EXPECT_EQ(this->log.Count(LogLevel::Error), 0u);
}

TYPED_TEST(BreakableStructureTest, TheBreakThrowsItsPiecesUpAndOutAndLeavesWhatLiesFarAway) {
  const struct {
    const char* name;
    float blastSpeed;
  } kCases[] = {{"thrown", 6}, {"a structure that throws nothing", 0}};
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    SceneObject* pieces = nullptr;
    TypeParam& structure = this->Structure({0, 0, 0}, [&](TypeParam& s) {
      s.blastSpeed = each.blastSpeed;
      // Structure() creates the pieces object itself, so its address has to be picked up here,
      // before the first step.
      pieces = s.pieces.Get();
    });
    // Two pieces beside the structure's middle, inside its pieces object; a crate far off.
    const auto piece = [&](const char* name, float x) -> RigidBody& {
      // The boxes are children of the inactive pieces object, so they come into play only when the
      // break shows it. At 0.8 wide and 2 apart they do not touch, and so cannot push each other
      // aside.
      SceneObject& made = this->Box(name, {x, 0.5f, 0}, test::Motion::Dynamic, false, {0.8f, 0.8f, 0.8f}, pieces);
      return *made.template GetComponent<RigidBody>();
    };
    RigidBody& left = piece("Left Piece", -1);
    RigidBody& right = piece("Right Piece", 1);
    RigidBody& crate = *this->Box("Crate", {30, 0, 0}, test::Motion::Dynamic).template GetComponent<RigidBody>();
    this->Steps(1);

    this->Strike(structure);
    ASSERT_TRUE(this->Broken(structure));
    if (each.blastSpeed > 0) {
      EXPECT_LT(left.Velocity().x, -1) << "away from the middle";
      EXPECT_GT(right.Velocity().x, 1);
      EXPECT_GT(left.Velocity().y, 0.5f) << "and up";
      EXPECT_GT(right.Velocity().y, 0.5f);
    } else {
      // Compared exactly, so even a slight push fails the case with speed 0.
      EXPECT_EQ(left.Velocity(), glm::vec3(0, 0, 0));
      EXPECT_EQ(right.Velocity(), glm::vec3(0, 0, 0));
    }
    EXPECT_EQ(crate.Velocity(), glm::vec3(0, 0, 0)) << "out of the blast's reach";
    // The next case builds at the same place, so the structure and the crate must be gone first.
    this->world.Destroy(structure.Owner());
    this->world.Destroy(crate.Owner());
    this->Steps(1);
  }
}

}  // namespace
}  // namespace rubble::game
