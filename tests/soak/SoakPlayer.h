#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SoakRandom.h"

namespace rubble {
class Engine;
class SceneObject;
}  // namespace rubble

namespace rubble::soak {

/// A random player of the real game: it looks at what is on the screen (the scene, its menus,
/// the attack panels, an ad, the turret's mode) and picks something a player could do there,
/// written as the headless runner's commands. Every attack of the three panels is played,
/// the ad-gated ones included, with the ad service the consent scene starts; the town's
/// structures are tapped where the camera shows them.
class SoakPlayer {
public:
  /// Plays `engine`'s game, its choices drawn from `seed`.
  SoakPlayer(Engine& engine, uint64_t seed);

  /// The commands of the next thing to do, to be carried out in order while Allowed says so.
  std::vector<std::string> NextAction();
  /// Whether `command` can still be carried out as it was meant now: the widget a click
  /// presses is active, the point a tapworld taps is on the screen, an ad to close is up. The
  /// rest of an action is dropped once a command of it is not, and once the screen changed
  /// under it (a tap that met a button, an ad that came up).
  bool Allowed(const std::string& command) const;
  /// Tells the player that `command` of its action has been carried out: what its own presses
  /// change on the screen is what it meant.
  void Executed(const std::string& command);
  /// The widget a click presses when the scene has no such object at all (a renamed or lost
  /// widget, never a hidden one); empty otherwise.
  std::string MissingWidget(const std::string& command) const;
  /// What is on the screen now, as NextAction tells the states apart.
  std::string Screen() const;
  /// Which attack the last action meant to fire (1 to 18), 0 if none.
  int LastAttack() const { return lastAttack_; }
  /// The command of the last action that presses that attack's button.
  const std::string& LastAttackClick() const { return lastAttackClick_; }

private:
  bool Active(const std::string& path) const;
  std::string Click(const std::string& path) const { return "click \"" + path + "\""; }
  std::string Frames(int low, int high) { return "frames " + std::to_string(random_.Between(low, high)); }
  void Consent(std::vector<std::string>& out);
  void MainMenu(std::vector<std::string>& out);
  void Paused(std::vector<std::string>& out);
  void Turret(std::vector<std::string>& out);
  void Playing(std::vector<std::string>& out);
  void Attack(std::vector<std::string>& out, int attack);
  // A tap on a structure of the town the camera shows, or at a point of the screen.
  void TapTown(std::vector<std::string>& out);
  void TapScreen(std::vector<std::string>& out);
  // Presses at a stick's centre, pushes it about for a while and lets go.
  void PushStick(std::vector<std::string>& out, int x, int y, int frames);
  std::vector<const SceneObject*> VisibleStructures() const;

  Engine& engine_;
  SoakRandom random_;
  int lastAttack_ = 0;
  std::string lastAttackClick_;
  int idle_ = 0;
  // The screen the last action was chosen for: once it changes, the rest is not meant for it.
  std::string screen_;
};

}  // namespace rubble::soak
