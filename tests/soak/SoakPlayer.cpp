#include "SoakPlayer.h"

#include <cstdio>

#include "platform/app/Engine.h"
#include "platform/render/Camera.h"

// Each random draw is a statement of its own: the order of a call's arguments and of an
// expression's operands is the compiler's, and a seed must play the same game in every build.

namespace rubble::soak {
namespace {

const std::string kPanels = "Canvas/Gameplay UI/Gameplay Buttons/Attack Panels/";
const std::string kButtons = "Canvas/Gameplay UI/Gameplay Buttons";
const char* const kCategoryButtons[] = {"Bombs", "Air Strike", "Powers"};
// The attacks whose buttons wait for a rewarded ad before they select their attack.
bool IsAdGated(int attack) { return attack == 5 || attack == 8 || attack == 13 || attack == 17; }
// Attacks that come with no tap: the turret's mode, attack 10's wake-up and the laser's handle.
bool NeedsTap(int attack) { return attack != 9 && attack != 10 && attack != 14; }

// The quoted path of a click command.
std::string ClickPath(const std::string& command) {
  const std::size_t open = command.find('"');
  const std::size_t close = command.rfind('"');
  return open == std::string::npos || close <= open ? command.substr(6) : command.substr(open + 1, close - open - 1);
}

void CollectStructures(const Transform& transform, std::vector<const SceneObject*>& out) {
  for (const Transform* child : transform.Children()) {
    const SceneObject& object = child->Owner();
    if (!object.IsActiveInHierarchy()) continue;
    if (object.Name() == "Buildings" || object.Name() == "Trees") {
      for (const Transform* structure : child->Children())
        if (structure->Owner().IsActiveInHierarchy()) out.push_back(&structure->Owner());
    } else {
      CollectStructures(*child, out);
    }
  }
}

bool OnScreen(Engine& engine, glm::vec3 point) {
  const Camera* camera = Camera::Main(engine.GetWorld());
  if (!camera) return false;
  const glm::vec3 screen = camera->WorldToScreenPoint(point);
  const glm::vec2 size = engine.GetScreen().Size();
  // A margin, so that a shaking camera still shows the point when the tap comes.
  return screen.z > 0 && screen.x > 8 && screen.y > 8 && screen.x < size.x - 8 && screen.y < size.y - 8;
}

}  // namespace

SoakPlayer::SoakPlayer(Engine& engine, uint64_t seed) : engine_(engine), random_(seed) {}

bool SoakPlayer::Active(const std::string& path) const {
  const SceneObject* object = engine_.GetWorld().FindPath(path);
  return object && object->IsActiveInHierarchy();
}

void SoakPlayer::Executed(const std::string& command) {
  if (command.starts_with("click ")) screen_ = Screen();
}

std::string SoakPlayer::MissingWidget(const std::string& command) const {
  // On another screen than the one it was meant for, the widget may have gone with the scene.
  if (!command.starts_with("click ") || Screen() != screen_) return "";
  const std::string path = ClickPath(command);
  return engine_.GetWorld().FindPath(path) ? "" : path;
}

std::string SoakPlayer::Screen() const {
  if (engine_.Ads().IsShowingFullScreen()) return "ad";
  const std::string& scene = engine_.Scenes().ActiveScene();
  if (scene != "Gameplay") return scene;
  for (const char* screen : {"Canvas/Pause Menu", "Canvas/Attack 9 Exit", "Canvas/Eye", "Canvas/Main Menu"})
    if (Active(screen)) return screen;
  if (!Active(kButtons)) return scene;
  // The category buttons come up over an open panel; a tap that met a panel's button is a change.
  std::string screen = "playing";
  for (const char* part : {"Category Buttons", "Category 1 Panel", "Category 2 Panel", "Category 3 Panel"})
    if (Active(kPanels + part)) screen += std::string(", ") + part;
  return screen;
}

bool SoakPlayer::Allowed(const std::string& command) const {
  // Frames may run on whatever comes; a pointer pressed must be lifted whatever came.
  const bool passive = command.starts_with("frames") || command.starts_with("wait") ||
                       command.starts_with("pointer move") || command.starts_with("pointer up");
  if (!passive && Screen() != screen_) return false;
  if (command.starts_with("click ")) return Active(ClickPath(command));
  if (command == "ad close") return engine_.Ads().IsShowingFullScreen();
  if (command.starts_with("tapworld ")) {
    glm::vec3 point;
    if (std::sscanf(command.c_str() + 9, "%f %f %f", &point.x, &point.y, &point.z) != 3) return false;
    return OnScreen(engine_, point);
  }
  return true;
}

std::vector<std::string> SoakPlayer::NextAction() {
  std::vector<std::string> out;
  lastAttack_ = 0;
  screen_ = Screen();
  if (engine_.Ads().IsShowingFullScreen()) {
    // A player looks at the ad for a while, then closes it.
    out.push_back(Frames(5, 240));
    out.push_back("ad close");
    out.push_back("frames 2");
    return out;
  }
  const std::string& scene = engine_.Scenes().ActiveScene();
  if (scene == "Consent") Consent(out);
  else if (scene == "Gameplay" && Active("Canvas/Pause Menu")) Paused(out);
  else if (scene == "Gameplay" && Active("Canvas/Attack 9 Exit")) Turret(out);
  else if (scene == "Gameplay" && Active("Canvas/Eye")) out = {Frames(10, 120), Click("Canvas/Eye"), "frames 2"};
  else if (scene == "Gameplay" && Active("Canvas/Main Menu")) MainMenu(out);
  else if (scene == "Gameplay" && Active("Canvas/Gameplay UI/Gameplay Buttons")) Playing(out);
  if (!out.empty()) {
    idle_ = 0;
    return out;
  }
  // Something in between (a countdown, a scene on its way): let it run, and after a long
  // while of nothing to do, go back to the game as a player would restart it.
  if (++idle_ > 40) {
    idle_ = 0;
    return {"load Gameplay", "frames 2"};
  }
  return {Frames(10, 60)};
}

void SoakPlayer::Consent(std::vector<std::string>& out) {
  if (!Active("Canvas/Consent Panel/Accept")) return;
  if (random_.Chance(0.5)) out.push_back(Click("Canvas/Consent Panel/Age Slider"));
  if (random_.Chance(0.2)) out.push_back(Click("Canvas/Consent Panel/Privacy Link"));
  out.push_back(Frames(1, 60));
  out.push_back(Click("Canvas/Consent Panel/Accept"));
  out.push_back("frames 2");
}

void SoakPlayer::MainMenu(std::vector<std::string>& out) {
  const std::string menu = "Canvas/Main Menu/";
  out.push_back(Frames(5, 90));
  switch (random_.Weighted({4, 3, 0.3})) {
    case 0: out.push_back(Click(menu + "Left Column/Play")); break;
    case 1: out.push_back(Click(menu + "Map Selection/Maps Grid/Map " + std::to_string(random_.Between(1, 8)))); break;
    default: out.push_back(Click(menu + "Left Column/Wreckhall")); break;
  }
  out.push_back("frames 2");
}

void SoakPlayer::Paused(std::vector<std::string>& out) {
  const std::string panel = "Canvas/Pause Menu/Panel/";
  const char* const debris[] = {"Low", "Medium", "High"};
  out.push_back(Frames(5, 120));
  switch (random_.Weighted({4, 1, 1, 1.5})) {
    case 0: out.push_back(Click(panel + "Resume")); break;
    case 1: out.push_back(Click(panel + "Restart")); break;
    case 2: out.push_back(Click(panel + "Menu")); break;
    default: out.push_back(Click(panel + "Debris/" + debris[random_.Between(0, 2)])); break;
  }
  out.push_back("frames 2");
}

void SoakPlayer::Turret(std::vector<std::string>& out) {
  // The turret's two sticks: turning on the left, aiming and firing on the right.
  switch (random_.Weighted({3, 3, 1})) {
    case 0: PushStick(out, 171, 557, random_.Between(10, 120)); break;
    case 1: PushStick(out, 1109, 557, random_.Between(10, 200)); break;
    default: out = {Frames(1, 60), Click("Canvas/Attack 9 Exit"), "frames 2"}; break;
  }
}

void SoakPlayer::PushStick(std::vector<std::string>& out, int x, int y, int frames) {
  out.push_back("pointer down " + std::to_string(x) + " " + std::to_string(y));
  out.push_back("frames 1");
  for (int leg = random_.Between(1, 3); leg > 0; --leg) {
    const int dx = random_.Between(-80, 80);
    const int dy = random_.Between(-80, 80);
    out.push_back("pointer move " + std::to_string(x + dx) + " " + std::to_string(y + dy));
    out.push_back("frames " + std::to_string(frames));
  }
  out.push_back("pointer up " + std::to_string(x) + " " + std::to_string(y));
  out.push_back("frames 1");
}

void SoakPlayer::Playing(std::vector<std::string>& out) {
  // An ad-gated attack's countdown is on the screen: its ad comes next.
  if (Active("Canvas/Ads Countdown")) return;
  switch (random_.Weighted({7, 3, 1, 0.8, 0.3, 0.3, 0.4, 0.4, 0.3, 0.3, 0.2, 1.5})) {
    case 0: Attack(out, random_.Between(1, 18)); break;
    case 1: TapTown(out); break;
    case 2: TapScreen(out); break;
    case 3: out = {Click(kButtons + "/Pause"), "frames 2"}; break;
    case 4: out = {Click(Active(kButtons + "/Sound On") ? kButtons + "/Sound On" : kButtons + "/Sound Off"), "frames 2"}; break;
    case 5: out = {Click(kButtons + "/Home"), "frames 2"}; break;
    case 6: out = {Click(kButtons + "/Maps"), "frames 2"}; break;
    case 7: out = {Click(kButtons + "/Restart"), "frames 2"}; break;
    case 8: out = {Click(kPanels + "Upper Toggle"), "frames 2", Click(kPanels + "Upper Panel/Hide Controls"), "frames 2"}; break;
    case 9: out = {"app background", Frames(1, 120), "app foreground", "frames 2"}; break;
    case 10: {
      const char* const modes[] = {"fill", "fill", "nofill", "offline", "slow"};
      out = {std::string("ads ") + modes[random_.Between(0, 4)]};
      break;
    }
    default: {
      const int tenths = random_.Between(1, 40);
      out = {"wait " + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10)};
      break;
    }
  }
}

void SoakPlayer::Attack(std::vector<std::string>& out, int attack) {
  lastAttack_ = attack;
  const int category = attack <= 5 ? 1 : attack <= 10 ? 2 : 3;
  const int button = attack - (category == 1 ? 0 : category == 2 ? 5 : 10);
  const std::string panel = kPanels + "Category " + std::to_string(category) + " Panel/";
  // The category buttons, when they are up, open the panel (they cover the one left open
  // below them); else the open panel is this one, or its own button leads back to them.
  if (!Active(kPanels + "Category Buttons")) {
    for (int other = 1; other <= 3; ++other) {
      const std::string open = kPanels + "Category " + std::to_string(other) + " Panel";
      if (other != category && Active(open)) out.push_back(Click(open + "/Categories"));
    }
  }
  if (Active(kPanels + "Category Buttons") || !Active(panel.substr(0, panel.size() - 1)))
    out.push_back(Click(kPanels + "Category Buttons/" + kCategoryButtons[category - 1]));
  lastAttackClick_ = Click(panel + "Attack " + std::to_string(button));
  out.push_back(lastAttackClick_);
  // The countdown, then the ad (closed by the next action) and the attack.
  if (IsAdGated(attack)) out.push_back("wait 3.5");
  if (attack == 14) {
    for (int move = random_.Between(1, 4); move > 0; --move) {
      const int x = random_.Between(100, 1180);
      const int y = random_.Between(150, 600);
      out.push_back("pointer move " + std::to_string(x) + " " + std::to_string(y));
      out.push_back(Frames(5, 40));
    }
  }
  if (NeedsTap(attack) && !IsAdGated(attack)) {
    out.push_back(Frames(1, 10));
    if (random_.Chance(0.8)) TapTown(out);
    else TapScreen(out);
    if (attack == 2 && random_.Chance(0.7)) {
      out.push_back(Frames(1, 90));
      out.push_back(Click(panel + "Detonate"));
    }
  }
  out.push_back(Frames(1, 240));
}

void SoakPlayer::TapTown(std::vector<std::string>& out) {
  const auto structures = VisibleStructures();
  if (structures.empty()) {
    TapScreen(out);
    return;
  }
  const SceneObject* structure = structures[random_.Next() % structures.size()];
  const double x = random_.Real(-1.5, 1.5);
  const double y = random_.Real(0.5, 8);
  const double z = random_.Real(-1.5, 1.5);
  const glm::vec3 at = structure->transform.Position() + glm::vec3(x, y, z);
  char text[96];
  std::snprintf(text, sizeof text, "tapworld %.2f %.2f %.2f", at.x, at.y, at.z);
  out.push_back(text);
  out.push_back("frames 1");
}

void SoakPlayer::TapScreen(std::vector<std::string>& out) {
  const glm::vec2 size = engine_.GetScreen().Size();
  const int x = random_.Between(0, static_cast<int>(size.x) - 1);
  const int y = random_.Between(0, static_cast<int>(size.y) - 1);
  out.push_back("tap " + std::to_string(x) + " " + std::to_string(y));
  out.push_back("frames 1");
}

std::vector<const SceneObject*> SoakPlayer::VisibleStructures() const {
  std::vector<const SceneObject*> all;
  for (const SceneObject* root : engine_.GetWorld().Roots())
    if (root->IsActiveInHierarchy() && root->Name().ends_with(" Env")) CollectStructures(root->transform, all);
  std::vector<const SceneObject*> shown;
  for (const SceneObject* structure : all)
    if (OnScreen(engine_, structure->transform.Position() + glm::vec3(0, 2, 0))) shown.push_back(structure);
  return shown;
}

}  // namespace rubble::soak
