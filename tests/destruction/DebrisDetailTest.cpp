/*
 * Checks how DebrisDetail fills a structure's pieces object with a copy of one debris template,
 * chosen by the stored detail level. Nothing is copied until the pieces object becomes active, so
 * the tests set the preference and the template names first and activate it afterwards. The shown
 * copies are told apart by the name of their root, and the template store is asked which templates
 * have been loaded. The last test goes through a real break, where the copy must exist in time to
 * be thrown.
 */
#include "destruction/DebrisDetail.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gmock/gmock.h>

#include "destruction/DestructionFixture.h"
#include "destruction/OnTriggerEnablePieces.h"
#include "flow/GameManager.h"
#include "flow/PrefsKeys.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/TemplateLibrary.h"
#include "support/VectorExpect.h"

namespace rubble::game {
namespace {

using ::testing::ElementsAre;
using test::ExpectNear;

// The levels' templates of the test content (tests/data/content/templates/debris/): each a
// root named after its level with a box piece either side of the middle.
constexpr const char* kLevels[] = {"Low", "Medium", "High"};
// Runs parallel to kLevels: the same index means the same level in both, and in the field list
// that Pieces() builds.
constexpr const char* kTemplates[] = {"debris/low", "debris/medium", "debris/high"};

class DebrisDetailTest : public test::DestructionTest {
protected:
  // An inactive pieces object below a structure at `at`, with the behaviour naming the
  // templates of the levels in `levels` ("Low", "Medium", "High").
  DebrisDetail& Pieces(glm::vec3 at, const std::vector<std::string_view>& levels) {
    SceneObject& structure = world.CreateObject("Structure");
    structure.transform.SetPositionAndRotation(at, EulerDegrees({0, 40, 0}));
    SceneObject& pieces = world.CreateObject("Pieces", &structure);
    pieces.transform.SetLocalPosition({0, 1, 0});
    // Must come before the behaviour is added, since activation is what makes the copy and the
    // tests still have fields or preferences to set.
    pieces.SetActive(false);
    DebrisDetail& detail = pieces.AddComponent<DebrisDetail>();
    // Same order as kLevels and kTemplates. A level not asked for keeps its empty name, which is
    // what the fallback cases need.
    TemplateName* fields[] = {&detail.low, &detail.medium, &detail.high};
    for (std::size_t i = 0; i < 3; ++i)
      if (std::find(levels.begin(), levels.end(), kLevels[i]) != levels.end()) *fields[i] = TemplateName(kTemplates[i]);
    return detail;
  }
  // The names of the active children of the pieces object: the copies shown.
  static std::vector<std::string> Shown(const DebrisDetail& detail) {
    // Looks at direct children alone, so the box pieces inside a copy are not listed. Two copies
    // would give two names, which is how a repeated copy would be caught.
    std::vector<std::string> names;
    for (const Transform* child : detail.OwnerTransform().Children())
      if (child->Owner().IsActiveSelf()) names.push_back(child->Owner().Name());
    return names;
  }
  // Which levels' templates are in the store, as "Low", "Medium", "High".
  std::vector<std::string> Loaded() {
    // Listed in the fixed order low, medium, high, whatever order they were loaded in.
    std::vector<std::string> loaded;
    for (std::size_t i = 0; i < 3; ++i)
      if (engine.Scenes().Templates().IsLoaded(kTemplates[i])) loaded.push_back(kLevels[i]);
    return loaded;
  }
  void StoreDebris(int32_t value) { engine.Prefs().SetInt(prefs::kDebris, value); }
};

TEST_F(DebrisDetailTest, TheStoredLevelPicksThePiecesAndAnEmptyLevelFallsBackToTheNearestSet) {
  // An empty low tries medium, then high; an empty medium tries low, then high; an empty high
  // tries medium, then low. With 0 stored and only low and high set, low is shown. Values other
  // than 1 and 2 count as medium.
  const struct {
    const char* name;
    std::optional<int32_t> stored;  // none: never stored
    std::vector<std::string_view> levels;
    const char* shown;
  } kCases[] = {
      // First, while the key has never been written.
      {"never chosen", std::nullopt, {"Low", "Medium", "High"}, "Medium"},
      {"0: medium", 0, {"Low", "Medium", "High"}, "Medium"},
      {"1: low", 1, {"Low", "Medium", "High"}, "Low"},
      {"2: high", 2, {"Low", "Medium", "High"}, "High"},
      {"an unknown value", 7, {"Low", "Medium", "High"}, "Medium"},
      {"a negative value", -1, {"Low", "Medium", "High"}, "Medium"},
      {"low, left empty", 1, {"Medium", "High"}, "Medium"},
      {"low, with only high", 1, {"High"}, "High"},
      {"medium, left empty", 0, {"Low", "High"}, "Low"},
      {"medium, with only high", 0, {"High"}, "High"},
      {"high, left empty", 2, {"Low", "Medium"}, "Medium"},
      {"high, with only low", 2, {"Low"}, "Low"},
  };
  float x = 0;
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    // Nothing is written for the first case, so that it meets a key that does not exist; the later
    // cases overwrite one another's value.
    if (each.stored) StoreDebris(*each.stored);
    DebrisDetail& detail = Pieces({x += 20, 0, 0}, each.levels);
    // The copy is made during this call: no frame is run before the check.
    detail.Owner().SetActive(true);
    EXPECT_THAT(Shown(detail), ElementsAre(each.shown));
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DebrisDetailTest, WithNoLevelSetTheChosenLevelIsReportedAndAMissingTemplateIsNamedAndNothingIsShown) {
  // With no level left to fall back to, the error names the field of the level that was chosen, so
  // a stored 2 reports high and not medium.
  const struct {
    const char* name;
    int32_t stored;
    const char* medium;  // the medium template, "" for none
    const char* says;
  } kCases[] = {
      {"no level set, medium chosen", 0, "", "field medium"},
      {"no level set, high chosen", 2, "", "field high"},
      {"a template that is not there", 0, "debris/missing", "debris/missing"},
  };
  float x = 0;
  for (const auto& each : kCases) {
    SCOPED_TRACE(each.name);
    StoreDebris(each.stored);
    DebrisDetail& detail = Pieces({x += 20, 0, 0}, {});
    detail.medium = TemplateName(each.medium);
    // Errors pile up over the cases, so each one is checked for exactly one more than before.
    const std::size_t before = log.Count(LogLevel::Error);
    detail.Owner().SetActive(true);
    EXPECT_TRUE(Shown(detail).empty());
    EXPECT_EQ(log.Count(LogLevel::Error), before + 1);
    EXPECT_TRUE(ErrorSays(each.says));
  }
}

TEST_F(DebrisDetailTest, OnlyTheStoredLevelIsLoadedAheadAndALevelChosenLaterLoadsAtTheBreak) {
  DebrisDetail& detail = Pieces({0, 0, 0}, {"Low", "Medium", "High"});
  EXPECT_THAT(Loaded(), ElementsAre()) << "naming a template loads nothing";
  StoreDebris(2);
  // Loads the template of the level stored at this moment and copies nothing into the scene.
  detail.Preload();
  EXPECT_THAT(Loaded(), ElementsAre("High"));
  StoreDebris(1);  // changed on the pause screen after the load
  // Activation reads the preference again, so low is loaded on the spot. High stays in the store
  // although it is no longer wanted.
  detail.Owner().SetActive(true);
  EXPECT_THAT(Shown(detail), ElementsAre("Low"));
  EXPECT_THAT(Loaded(), ElementsAre("Low", "High"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DebrisDetailTest, TheCopyKeepsItsTemplatesPoseRelativeToThePiecesAndIsMadeOnce) {
  DebrisDetail& detail = Pieces({0, 0, 0}, {});
  detail.medium = TemplateName("debris/posed");
  SceneObject& pieces = detail.Owner();
  pieces.SetActive(true);
  ASSERT_THAT(Shown(detail), ElementsAre("Posed"));
  const SceneObject& original = engine.Scenes().Templates().Get("debris/posed");
  // The copy is found as the last child of the pieces object.
  const Transform& copy = pieces.transform.Child(pieces.transform.ChildCount() - 1);
  EXPECT_NE(&copy.Owner(), &original);
  const glm::vec3 kAt(1, 2, 3);
  const glm::quat kTurn = EulerDegrees({0, 0, 20});
  ExpectNear(copy.LocalPosition(), kAt, 1e-4f);
  // A quaternion and its negative describe the same rotation, so the sign of the dot product is
  // ignored.
  EXPECT_NEAR(std::abs(glm::dot(copy.LocalRotation(), kTurn)), 1, 1e-5f);
  // The pieces object is raised by 1 and turned 40 degrees through its parent, so a copy that kept
  // its template's pose in world space would fail here.
  ExpectNear(copy.Position(), pieces.transform.TransformPoint(kAt), 1e-4f);
  ExpectNear(original.transform.LocalPosition(), kAt, 1e-6f);
  EXPECT_EQ(original.transform.Parent(), nullptr) << "the template stays in the store, unmoved";

  // A second activation must not add another copy, which would make the list below hold "Posed"
  // twice.
  pieces.SetActive(false);
  pieces.SetActive(true);
  EXPECT_THAT(Shown(detail), ElementsAre("Posed")) << "shown once";
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(DebrisDetailTest, TheBreakThrowsThePiecesOfTheStoredLevel) {
  StoreDebris(2);
  SceneObject& building = world.CreateObject("Building");
  BoxCollider& trigger = building.AddComponent<BoxCollider>();
  trigger.SetSize({4, 4, 4});
  trigger.SetTrigger(true);
  building.AddComponent<MeshRenderer>();
  SceneObject& pieces = world.CreateObject("Pieces", &building);
  pieces.SetActive(false);
  DebrisDetail& detail = pieces.AddComponent<DebrisDetail>();
  detail.low = TemplateName(kTemplates[0]);
  detail.medium = TemplateName(kTemplates[1]);
  detail.high = TemplateName(kTemplates[2]);
  OnTriggerEnablePieces& structure = building.AddComponent<OnTriggerEnablePieces>();
  structure.gameManager = manager;
  structure.buildingExplosion = &Template("BuildingExplosion");
  structure.explosion = &Template("Explosion");
  structure.pieces = &pieces;
  Steps(1);

  Projectile("Rocket", "break", {0, 5, 0}, {0, -25, 0});
  // Stops in the step where the break happens, so that the velocities are read straight after the
  // throw. The limit of 20 steps ends the loop if no break comes.
  for (int step = 0; step < 20 && !Flag(structure, "oneTimeUsage"); ++step) Steps(1);
  ASSERT_TRUE(Flag(structure, "oneTimeUsage"));
  ASSERT_THAT(Shown(detail), ElementsAre("High"));
  // The high template holds one box on either side of the middle, hence two bodies. They exist
  // only because activating the pieces made the copy before the throw looked for them.
  const std::vector<RigidBody*> bodies = pieces.GetComponentsInChildren<RigidBody>();
  ASSERT_EQ(bodies.size(), 2u);
  for (const RigidBody* body : bodies) {
    SCOPED_TRACE(body->Owner().Name());
    // Makes outward motion positive on both sides: a piece at negative x moving at -3 gives 3, as
    // does its opposite moving at 3.
    const float side = body->OwnerTransform().Position().x < 0 ? -1.0f : 1.0f;
    EXPECT_GT(body->Velocity().x * side, 1) << "thrown away from the middle in the break's frame";
    EXPECT_GT(body->Velocity().y, 0.5f) << "and up";
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

}  // namespace
}  // namespace rubble::game
