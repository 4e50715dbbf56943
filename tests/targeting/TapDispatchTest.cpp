/*
 * Presses on seven kinds of place with each of eighteen attacks selected and compares the scene
 * with a table of expected outcomes. The table holds one outcome for blank ground and one for
 * structures; the other places launch nothing. A case selects its attack, notes the state that the
 * press may change, presses for one frame and then checks new objects, sounds, visible objects,
 * flags and positions. Expected places are functions of the hit point and the template's own
 * position, so the table holds no scene coordinates of its own.
 */
#include <string>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>

#include "flow/GameManager.h"
#include "platform/controls/CameraShake.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "support/VectorExpect.h"
#include "targeting/MousePosition.h"
#include "targeting/TargetingFixture.h"
#include "weapons/ObjLerp.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {
namespace {

using test::ExpectNear;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr float kNear = 1e-2f;  // the physics meets a face only to within a few thousandths

// Where a clone is expected, from the hit point and its template's own position.
using Where = glm::vec3 (*)(glm::vec3 h, glm::vec3 own);

// Both functions share the signature of Where, so the table can name them next to lambdas that
// capture nothing.
glm::vec3 AtHit(glm::vec3 h, glm::vec3) { return h; }
glm::vec3 InPlace(glm::vec3, glm::vec3 own) { return own; }

// One expected clone. The name also finds the template whose position and turn the clone is
// compared with.
struct Made {
  const char* name;  // the template's, which the clone keeps
  Where where;
};

// What one press launches.
struct Outcome {
  // The empty initialisers let a table entry name just the members that differ from a launch that
  // does nothing.
  std::vector<Made> made{};  // the scene's new objects, in order, each active
  std::vector<std::string> sounds{};
  std::vector<std::string> shown{};  // of the bars, the notification, groundNuke and the thunderstorm
  // Means that the flags are the same as before the press, so it also holds for attack 10, which
  // selects nothing.
  bool staysSelected = true;
  bool shakes = false;
  bool throwsBombs = false;     // canThrowBombs
  bool ufoEnabled = false;      // gameManager.isUfoEnabled
  bool placesBomb = false;      // attack 2's bomb is kept and its button disabled
  bool movesHitObject = false;  // the object that was hit now has its origin at the hit point
  bool movesTemplate12 = false;
};

// No clone, sound or visible object, and an unchanged selection. The table below copies it during
// start-up, in order of definition, so it has to stay above the table.
const Outcome kNothing{};

// For attacks that need a structure: blank ground brings up the hint and leaves the attack
// selected for another try.
Outcome Notification() { return {.shown = {"Notification"}}; }

struct AttackCase {
  int attack;
  Outcome blank;
  Outcome structure;
};

Outcome RocketLaunch() { return {.made = {{"Rocket1", InPlace}}, .sounds = {"rocketLaunch"}}; }
Outcome BombPlacement() {
  return {.made = {{"Bomb2", AtHit}}, .shown = {"Bar2"}, .staysSelected = false, .placesBomb = true};
}
Outcome Launch3() {
  return {.made = {{"Bomb3", [](glm::vec3 h, glm::vec3) { return h + glm::vec3(0, 15, 0); }}}};
}
// Blank ground and structures differ just in the height of the clone: 25 above the hit on blank
// ground, 35 above it on a structure.
Outcome Launch5(Where where) {
  return {.made = {{"Bomb5", where}}, .shown = {"GroundNuke", "Bar5"}, .staysSelected = false};
}
// The clone appears 10 along x from a hit on blank ground, but exactly at the hit on a structure.
Outcome Launch11(Where where) { return {.made = {{"Bomb11", where}}, .shown = {"Bar11"}, .staysSelected = false}; }
Outcome Launch13() {
  return {.made = {{"BlackHole13", InPlace}}, .sounds = {"blackHole"}, .shown = {"Bar13"}, .staysSelected = false};
}
Outcome Launch15() {
  return {.made = {{"Magnet15", AtHit}}, .sounds = {"magnet"}, .shown = {"Bar15"}, .staysSelected = false};
}
Outcome Launch18() { return {.shown = {"ThunderStorm18", "Bar18"}, .staysSelected = false, .shakes = true}; }

// The columns are the attack, its outcome on blank ground and its outcome on a structure. Clones
// are listed in the order in which they join the scene's roots, because the test compares them by
// index.
const AttackCase kAttacks[] = {
    {1, RocketLaunch(), RocketLaunch()},
    {2, BombPlacement(), BombPlacement()},
    {3, Launch3(), Launch3()},
    {4,
     {.made = {{"Firework4", InPlace}}, .sounds = {"fireworks"}, .movesHitObject = true},
     kNothing},
    {5, Launch5([](glm::vec3 h, glm::vec3) { return h + glm::vec3(0, 25, 0); }),
     Launch5([](glm::vec3 h, glm::vec3) { return h + glm::vec3(0, 35, 0); })},
    {6, Notification(),
     {.made = {{"Plane6", InPlace}, {"Bullet6", InPlace}},  // the bullet leaves the plane as it sets off
      .sounds = {"planeA10"},
      .shown = {"Bar6"},
      .staysSelected = false}},
    {7, Notification(),
     {.made = {{"Bomber7", [](glm::vec3 h, glm::vec3 own) { return glm::vec3(h.x, own.y, own.z); }},
               {"Detector7", [](glm::vec3 h, glm::vec3) { return h + glm::vec3(0, 0, 15); }}},
      .sounds = {"planeSimple"},
      .shown = {"Bar7"},
      .staysSelected = false,
      .throwsBombs = true}},
    {8, Notification(),
     {.made = {{"Ufo8", [](glm::vec3 h, glm::vec3) { return glm::vec3(h.x, 36, h.z); }}},
      .sounds = {"ufo"},
      .shown = {"Bar8"},
      .staysSelected = false}},
    {9, kNothing, kNothing},
    {10, kNothing, kNothing},
    {11, Launch11([](glm::vec3 h, glm::vec3) { return h + glm::vec3(10, 0, 0); }), Launch11(AtHit)},
    {12, Notification(),
     {.made = {{"Rocket12", [](glm::vec3 h, glm::vec3) { return glm::vec3(h.x, 56.1f, h.z); }}},
      .sounds = {"rocketLaunch"},
      .shown = {"Bar12"},
      .staysSelected = false,
      .ufoEnabled = true,
      .movesTemplate12 = true}},
    {13, Launch13(), Launch13()},
    {14, kNothing, kNothing},
    {15, Launch15(), Launch15()},
    {16, kNothing,
     {.made = {{"Tentacles16", [](glm::vec3 h, glm::vec3 own) { return glm::vec3(h.x, own.y, h.z); }}},
      .shown = {"Bar16"},
      .staysSelected = false,
      .shakes = true}},
    {17, kNothing,
     {.made = {{"Lightning17", AtHit}}, .sounds = {"lightning"}, .shown = {"Bar17"}, .staysSelected = false}},
    {18, Launch18(), Launch18()},
};

// Hit, Break and Break2 count as structures. Ground is a surface that launches nothing but still
// draws the targeting object; Sky and PauseButton give the press no surface at all.
enum class Surface { Blank, Hit, Break, Break2, Ground, Sky, PauseButton };

const char* SurfaceName(Surface surface) {
  switch (surface) {
    case Surface::Blank: return "Blank";
    case Surface::Hit: return "Hit";
    case Surface::Break: return "Break";
    case Surface::Break2: return "Break2";
    case Surface::Ground: return "Ground";
    case Surface::Sky: return "Sky";
    case Surface::PauseButton: return "PauseButton";
  }
  return "?";
}

// The objects a launch may switch on.
const char* const kWatched[] = {"Notification", "GroundNuke", "ThunderStorm18", "Bar2",  "Bar5",  "Bar6",
                                "Bar7",         "Bar8",       "Bar11",          "Bar12", "Bar13", "Bar15",
                                "Bar16",        "Bar17",      "Bar18"};

class TapDispatchTest : public TargetingTest, public ::testing::WithParamInterface<std::tuple<AttackCase, Surface>> {
protected:
  // The point pressed and the object it lies on (nullptr: the ray meets no surface there).
  struct Aim {
    glm::vec2 screen;
    glm::vec3 h;
    SceneObject* surface;
  };
  // Gives the press position together with what the test needs to judge it. Without a surface `h`
  // stays zero; that is harmless to the comparison, since those cases expect no clone to be
  // placed.
  Aim AimAt(Surface surface) {
    switch (surface) {
      case Surface::Blank: return {ScreenOf(kBlankPoint), kBlankPoint, blank};
      case Surface::Hit: return {ScreenOf(kHitPoint), kHitPoint, hitBox};
      case Surface::Break: return {ScreenOf(kBreakPoint), kBreakPoint, breakBox};
      case Surface::Break2: return {ScreenOf(kBreak2Point), kBreak2Point, break2Box};
      case Surface::Ground: return {ScreenOf(kGroundPoint), kGroundPoint, groundBox};
      case Surface::Sky: return {kSky, {}, nullptr};
      // The point lies under the pause button, so the press goes to the button and not to the
      // scene behind it.
      case Surface::PauseButton: return {ScreenOf(kBehindPause), {}, nullptr};
    }
    return {};
  }
  // Returns names in the order of kWatched, and the comparison respects order, so a table entry
  // has to list them that way: GroundNuke before Bar5.
  std::vector<std::string> Shown() const {
    std::vector<std::string> shown;
    for (const char* name : kWatched)
      if (world.FindPath(name)->IsActiveSelf()) shown.emplace_back(name);
    return shown;
  }
  // Reads a member through the type's field table, whatever its access. `name` has to be a
  // registered field and T its exact type, for the cast checks neither.
  template <class T>
  const T& Field(const Component& component, const std::string& name) const {
    return *static_cast<const T*>(component.Type().FindField(name)->In(component));
  }
};

TEST_P(TapDispatchTest, APressLaunchesTheSelectedAttackByTheTagOfWhatItHits) {
  const auto& [attack, surface] = GetParam();
  // Ground, Sky and PauseButton fall through to kNothing whichever attack is selected.
  const Outcome& expected = surface == Surface::Blank                            ? attack.blank
                            : surface == Surface::Hit || surface == Surface::Break ||
                                      surface == Surface::Break2                 ? attack.structure
                                                                                 : kNothing;
  ASSERT_TRUE(Call("Attack" + std::to_string(attack.attack) + "Selected"));
  // Taken after the selection, as the state that an attack which stays selected has to keep.
  const std::vector<std::string> selected = SelectedFlags();
  const Aim aim = AimAt(surface);
  const std::vector<Ref<SceneObject>> before = Roots();
  std::map<std::string, glm::vec3> ownPlaces;
  // Noted before the press, because a launch can move a template: attack 12 does so with Rocket12.
  for (const auto& [name, object] : templates) ownPlaces[name] = object->transform.Position();
  const glm::vec3 surfaceAt = aim.surface ? aim.surface->transform.Position() : glm::vec3{};
  const glm::vec3 template12At = Template("Rocket12").transform.Position();
  log.lines.clear();

  // The release stays queued, so the checks see the scene straight after the press frame, with the
  // clones still at their starting places to within kNear.
  Press(aim.screen);

  const std::vector<SceneObject*> made = NewRoots(before);
  // An ASSERT, because the loop uses the same index for both lists.
  ASSERT_EQ(made.size(), expected.made.size());
  for (std::size_t i = 0; i < made.size(); ++i) {
    const Made& want = expected.made[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(made[i]->Name(), want.name);
    ExpectNear(made[i]->transform.Position(), want.where(aim.h, ownPlaces.at(want.name)), kNear);
    const glm::quat turn = made[i]->transform.Rotation(), own = Template(want.name).transform.Rotation();
    // Compared by absolute value, since a quaternion and its negative are the same turn.
    EXPECT_NEAR(std::abs(glm::dot(turn, own)), 1, 1e-5f) << "the template's own rotation";
    EXPECT_TRUE(made[i]->IsActiveSelf());
    // Whatever carries a mover is on its way to the hit point.
    if (Ref<ObjLerp> mover = made[i]->GetComponent<ObjLerp>()) {
      EXPECT_TRUE(mover->canLerp);
      // The destination is the hit itself even where the clone starts elsewhere, as Rocket1 does
      // at its template's place.
      ExpectNear(Field<glm::vec3>(*mover, "destination"), aim.h, kNear);
    }
    if (Ref<PlaneLerp> flight = made[i]->GetComponent<PlaneLerp>()) {
      EXPECT_TRUE(flight->canLerp);
      ExpectNear(Field<glm::vec3>(*flight, "destination"), aim.h, kNear);
    }
  }
  EXPECT_THAT(TakeSounds(), ElementsAreArray(expected.sounds));
  EXPECT_THAT(Shown(), ElementsAreArray(expected.shown));
  if (expected.staysSelected) EXPECT_EQ(SelectedFlags(), selected);
  else EXPECT_THAT(SelectedFlags(), IsEmpty());
  EXPECT_EQ(shake->IsShaking(), expected.shakes);
  EXPECT_EQ(targeting->canThrowBombs, expected.throwsBombs);
  EXPECT_EQ(manager->isUfoEnabled, expected.ufoEnabled);

  // Checked for every case, so an attack other than 2 that touched the bomb's state would fail
  // too.
  EXPECT_EQ(targeting->attack2Btn->interactable, !expected.placesBomb);
  EXPECT_EQ(Field<bool>(*targeting, "canPlaceBomb"), !expected.placesBomb);
  const Ref<SceneObject>& placed = Field<Ref<SceneObject>>(*targeting, "bombAttack2Temp");
  // The kept handle has to be the very clone found in the scene, not merely an object of the same
  // name.
  if (expected.placesBomb) EXPECT_EQ(placed.Get(), made.at(0));
  else EXPECT_FALSE(placed.IsAssigned());

  if (aim.surface) {
    // A box's origin is its centre, so a press on its top differs from the origin. After attack 4
    // on blank ground the box has moved so that its origin is where the press landed.
    ExpectNear(aim.surface->transform.Position(), expected.movesHitObject ? aim.h : surfaceAt, kNear);
    ExpectNear(targeting->OwnerTransform().Position(), aim.h, kNear, "the targeting object goes to the hit");
  } else {
    // Covers Sky and PauseButton, where even the targeting object keeps its place.
    ExpectNear(targeting->OwnerTransform().Position(), kTargetingStart, 1e-4f, "no surface, no move");
  }
  ExpectNear(Template("Rocket12").transform.Position(),
             expected.movesTemplate12 ? glm::vec3(aim.h.x, 56.1f, aim.h.z) : template12At, kNear);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Builds names such as Attack4OnBreak2. GoogleTest wants them unique and free of spaces and
// punctuation, which the number and the surface's name provide.
std::string CaseName(const ::testing::TestParamInfo<std::tuple<AttackCase, Surface>>& info) {
  return "Attack" + std::to_string(std::get<0>(info.param).attack) + "On" + SurfaceName(std::get<1>(info.param));
}

// Eighteen attacks on seven surfaces give 126 cases.
INSTANTIATE_TEST_SUITE_P(EveryAttackOnEverySurface, TapDispatchTest,
                         ::testing::Combine(::testing::ValuesIn(kAttacks),
                                            ::testing::Values(Surface::Blank, Surface::Hit, Surface::Break,
                                                              Surface::Break2, Surface::Ground, Surface::Sky,
                                                              Surface::PauseButton)),
                         CaseName);

}  // namespace
}  // namespace rubble::game
