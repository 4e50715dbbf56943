// Attack 9's turret in the gameplay scene of the real game: its controls on the canvas, the
// turret and its follow camera, all switched on by the mode. They load without an error, the
// follow camera takes over from the main camera while the mode is on and hands back when it
// ends, and the turret's bullets break the generated structure they are fired at.

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "destruction/OnTriggerEnablePieces.h"
#include "flow/GameManager.h"
#include "platform/app/Engine.h"
#include "platform/controls/CameraShake.h"
#include "platform/controls/Joystick.h"
#include "platform/core/DebugLog.h"
#include "platform/core/World.h"
#include "platform/input/PointerInput.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneDirector.h"
#include "platform/scene/TemplateLibrary.h"
#include "platform/ui/RectTransform.h"

namespace rubble::game {
namespace {

constexpr const char* kHouse = "Day Env/Day Town/Buildings/House 8";
constexpr const char* kCottage = "Day Env/Day Town/Buildings/Cottage 8";

class TurretContentTest : public ::testing::Test {
protected:
  TurretContentTest() : engine(Settings()), world(engine.GetWorld()) {
    EXPECT_TRUE(engine.Scenes().LoadBuildList()) << Errors();
    EXPECT_TRUE(engine.Scenes().LoadNow("Gameplay")) << Errors();
    Frames(2);
    // As picking the day map does.
    world.FindPath("Day Env")->SetActive(true);
    world.FindPath("Night Env")->SetActive(false);
    Frames(1);
  }
  EngineSettings Settings() {
    EngineSettings settings;  // the game's own content
    settings.logSink = &log;
    settings.physicsThreads = 1;
    return settings;
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) engine.RunFrame(0.02);
  }
  std::string Errors() const {
    std::string text;
    for (const auto& line : log.lines)
      if (line.level == LogLevel::Error) text += line.text + "\n";
    return text;
  }
  SceneObject& Clone(const char* name, glm::vec3 at, SceneObject* parent = nullptr) {
    const SceneObject& original = engine.Scenes().Templates().Get(name);
    return world.Clone(original, at, original.transform.Rotation(), parent);
  }
  // The structure at `path`, and the point `distance` in front of it, at the ground.
  OnTriggerEnablePieces& Structure(const char* path) { return *world.FindPath(path)->GetComponent<OnTriggerEnablePieces>(); }
  static glm::vec3 InFront(const OnTriggerEnablePieces& structure, float distance) {
    const Transform& at = structure.OwnerTransform();
    return at.Position() - at.Forward() * distance;  // its front faces its street
  }
  static bool Broken(const OnTriggerEnablePieces& structure) { return structure.pieces->IsActiveSelf(); }
  std::size_t RootsNamed(const std::string& name) const {
    std::size_t count = 0;
    for (const SceneObject* root : world.Roots()) count += root->Name() == name ? 1 : 0;
    return count;
  }
  // Holds `stick` pushed fully toward the horizontal direction `toward`.
  static void Hold(Joystick& stick, glm::vec3 toward) {
    const auto rect = RectTransform::ScreenRectOf(stick.Owner());
    ASSERT_TRUE(rect);
    const glm::vec2 flat = glm::normalize(glm::vec2(toward.x, toward.z));
    stick.OnDragStart(PointerEvent{rect->Centre() + glm::vec2(flat.x, -flat.y) * rect->size.x});
  }

  MemoryLogSink log;
  Engine engine;
  World& world;
};

TEST_F(TurretContentTest, AttackNinesModeBringsTheTurretItsCameraTakesOverAndItsBulletsBreakTheHouseAimedAt) {
  GameManager& manager = *world.FindPath("Game Manager")->GetComponent<GameManager>();
  OnTriggerEnablePieces& house = Structure(kHouse);
  const glm::vec3 start = InFront(house, 9) + glm::vec3(0, 0.05f, 0);
  SceneObject& turret = *world.FindPath("Attack9 Turret");
  SceneObject& camera = *world.FindPath("Attack9 Camera");
  turret.transform.SetPosition(start);
  camera.transform.SetPosition(start + glm::vec3(6, 12, -20));
  Camera* main = world.FindPath("Main Camera")->GetComponent<Camera>().Get();
  ASSERT_EQ(Camera::Main(world), main) << "the mode is off";

  manager.EnableAttack9Objects();
  Frames(2);
  ASSERT_EQ(Errors(), "") << "every scene reference of the templates is found";
  for (const char* path : {"Attack9 Turret", "Attack9 Camera", "Canvas/Attack 9 Controls", "Canvas/Attack 9 Exit"})
    EXPECT_TRUE(world.FindPath(path)->IsActiveInHierarchy()) << path;
  Camera* follow = camera.GetComponentInChildren<Camera>().Get();
  EXPECT_EQ(Camera::Main(world), follow) << "the follow camera takes over";
  EXPECT_EQ(&CameraShake::FindActive(world)->Owner(), &follow->Owner()) << "with the shakes of the breaks";

  Joystick& aim = *world.FindPath("Canvas/Attack 9 Controls/Aim Stick")->GetComponent<Joystick>();
  Hold(aim, house.OwnerTransform().Position() - start);
  std::size_t fired = 0;
  for (int step = 0; step < 75 && !Broken(house); ++step) {
    Frames(1);
    fired = std::max(fired, RootsNamed("Attack9 Bullet"));
  }
  EXPECT_TRUE(Broken(house));
  EXPECT_GE(fired, 1u);
  const glm::vec3 at = turret.transform.Position();
  EXPECT_NEAR(at.y, start.y, 0.1f) << "it stands on the street";
  Frames(60);
  const glm::vec3 view = camera.transform.Position();
  EXPECT_NEAR(view.x, at.x, 0.05f);
  EXPECT_NEAR(view.z, at.z - 14, 0.05f);
  EXPECT_NEAR(view.y, start.y + 12, 1e-4f) << "at its own height";

  // Leaving the mode hands the view back, and entering it again brings the turret where it was.
  manager.DisableAttack9Objects();
  Frames(1);
  EXPECT_EQ(Camera::Main(world), main) << "and hands back";
  EXPECT_FALSE(turret.IsActiveInHierarchy());
  manager.EnableAttack9Objects();
  Frames(1);
  EXPECT_EQ(Camera::Main(world), follow);
  EXPECT_NEAR(glm::distance(turret.transform.Position(), at), 0, 0.5f);
  EXPECT_EQ(Errors(), "");
}

TEST_F(TurretContentTest, ABulletBreaksAStructureAndInTheTurretsModeLeavesAnExplosionWhereItStruck) {
  for (const bool ufoEnabled : {false, true}) {
    SCOPED_TRACE(ufoEnabled ? "isUfoEnabled" : "plain");
    world.FindPath("Game Manager")->GetComponent<GameManager>()->isUfoEnabled = ufoEnabled;
    OnTriggerEnablePieces& structure = Structure(ufoEnabled ? kCottage : kHouse);
    const glm::vec3 from = InFront(structure, 9) + glm::vec3(0, 1.3f, 0);
    SceneObject& bullet = Clone("Attack9Bullet", from);
    const Ref<SceneObject> held(bullet);
    const glm::vec3 toward = glm::normalize(structure.OwnerTransform().Position() + glm::vec3(0, 1.3f, 0) - from);
    bullet.GetComponent<RigidBody>()->AddForce(toward * 1000.0f);  // as the turret fires it
    const std::size_t explosions = RootsNamed("Attack1 Explosion");
    for (int step = 0; step < 50 && !Broken(structure); ++step) Frames(1);
    EXPECT_TRUE(Broken(structure));
    EXPECT_EQ(RootsNamed("Attack1 Explosion"), explosions + (ufoEnabled ? 1 : 0));
    Frames(25);
    EXPECT_FALSE(held) << "used up by the structure, or gone at its first collision";
  }
  EXPECT_EQ(Errors(), "");
}

}  // namespace
}  // namespace rubble::game
