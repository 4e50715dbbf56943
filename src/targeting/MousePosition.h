#pragma once

#include <string_view>

#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/core/SceneObject.h"

namespace rubble {
class Button;
class Camera;
class PhysicsWorld;
struct RaycastHit;
}  // namespace rubble

namespace rubble::game {

class GameManager;
class ObjLerp;
class PlaneLerp;
class SoundManager;

/// The attack targeting behaviour of the gameplay scene: remembers which of the eighteen
/// attacks the next tap launches and holds everything a launch needs. GameManager activates
/// its object and calls one of the AttackNSelected operations whenever an attack is chosen.
/// Every frame it drags attack 14's laser along the pointer, and in the frame the pointer goes
/// down on the scene it launches the selected attack at what the tap hit; the second stages
/// of the attacks run as its timed routines, in game time.
class MousePosition final : public Behaviour {
  RUBBLE_COMPONENT(MousePosition)
public:
  /// The game controller, whose isUfoEnabled and isNotDestroyAble flags the attacks write.
  Ref<GameManager> gameManager;
  /// The camera through which taps are cast into the scene.
  Ref<Camera> mainCam;
  /// The sound-effect manager, called directly for launch sounds.
  Ref<SoundManager> soundManager;
  /// Template of attack 1's rocket.
  Ref<ObjLerp> _bulletAttack1;
  /// Template of attack 4's firework rocket.
  Ref<ObjLerp> _bulletFireworkAttack4;
  /// Template of attack 6's attack plane.
  Ref<PlaneLerp> _planeAttack6;
  /// Template of attack 7's bomber.
  Ref<SceneObject> _planeAttack7;
  /// Template of attack 7's bomb-drop marker.
  Ref<SceneObject> planeDetector;
  /// Template of attack 8's UFO.
  Ref<SceneObject> ufoAttack8;
  /// Hint shown when a structure-only attack is tapped onto open ground.
  Ref<SceneObject> notification;
  /// The laser's drag handle, shown exactly while attack 14 is selected.
  Ref<SceneObject> dragHandle;
  /// Template of attack 12's rocket; the template itself is moved before each clone.
  Ref<ObjLerp> _bulletAttack12;
  /// The attack bars, each shown when its attack is launched (attack 2's when its bomb is placed).
  Ref<SceneObject> barAttack2;
  Ref<SceneObject> barAttack5;
  Ref<SceneObject> barAttack6;
  Ref<SceneObject> barAttack7;
  Ref<SceneObject> barAttack8;
  Ref<SceneObject> barAttack11;
  Ref<SceneObject> barAttack12;
  Ref<SceneObject> barAttack13;
  Ref<SceneObject> barAttack15;
  Ref<SceneObject> barAttack16;
  Ref<SceneObject> barAttack17;
  Ref<SceneObject> barAttack18;

private:
  // Attack 2 places one bomb at a time; false while a placed bomb waits to be exploded.
  bool canPlaceBomb = true;

public:
  /// Selection flags: at most one is true after any selection. Attack 10 has none.
  bool attack1Selected = false;
  bool attack2Selected = false;
  bool attack3Selected = false;
  bool attack4Selected = false;
  bool attack5Selected = false;
  bool attack6Selected = false;
  bool attack7Selected = false;
  bool attack8Selected = false;
  bool attack9Selected = false;
  bool attack11Selected = false;
  bool attack12Selected = false;
  bool attack13Selected = false;
  bool attack14Selected = false;
  bool attack15Selected = false;
  bool attack16Selected = false;
  bool attack17Selected = false;
  bool attack18Selected = false;
  /// A one-shot request, consumed by the projectile and plane destination operations, that
  /// shifts the next destination to x = -3. Only the scene's own value can make it true.
  bool attack6BlankArea = false;
  /// Attack 7's bomber keeps dropping bombs while true.
  bool canThrowBombs = false;
  /// Template of attack 5's massive bomb.
  Ref<SceneObject> bombAttack5;
  /// Template of attack 4's firework burst.
  Ref<SceneObject> fireworksAttack4;
  /// Template of attack 3's bomb.
  Ref<SceneObject> bombAttack3;
  /// Template of attack 2's placed bomb.
  Ref<SceneObject> bombAttack2;
  /// Template of the explosion of attacks 1 and 2.
  Ref<SceneObject> explosionAttack1;
  /// Shown exactly while attack 4 is selected.
  Ref<SceneObject> attack4FireworkPlane;

private:
  // The bomb attack 2 has placed; empty until the first placement.
  Ref<SceneObject> bombAttack2Temp;

public:
  /// Template of attack 11.
  Ref<SceneObject> bombAttack11;
  /// Template of attack 13's black hole.
  Ref<SceneObject> bombAttack13;
  /// Template of attack 15's magnet.
  Ref<SceneObject> bombAttack15;
  /// The laser of attack 14.
  Ref<SceneObject> lazerAttack14;
  /// Switched on by attack 5's launch; every selection switches it off.
  Ref<SceneObject> groundNuke;
  /// Template of attack 16's tentacles.
  Ref<SceneObject> tentaclesAttack16;
  /// Template of attack 17's lightning.
  Ref<SceneObject> lightningAttack17;
  /// Attack 18's thunderstorm, switched on in place.
  Ref<SceneObject> thorThunderStorm;
  /// Attack 2's button, not interactable while a placed bomb waits to be exploded.
  Ref<Button> attack2Btn;

  /// Uses up the attack6BlankArea request; whether it was made.
  bool TakeBlankAreaRequest();

  /// Clear the selection of one category (attacks 1-5, 6-10, 11-18) and hide what it shows.
  void DisableCategory1Attack();
  void DisableCategory2Attack();
  void DisableCategory3Attack();

  /// Select attack N: clear every other selection, set its own flag and switch its companion.
  void Attack1Selected();
  void Attack2Selected();
  void Attack3Selected();
  void Attack4Selected();
  void Attack5Selected();
  void Attack6Selected();
  void Attack7Selected();
  void Attack8Selected();
  void Attack9Selected();
  /// Attack 10 has no flag: selecting it leaves nothing selected.
  void Attack10Selected();
  void Attack11Selected();
  void Attack12Selected();
  void Attack13Selected();
  void Attack14Selected();
  void Attack15Selected();
  void Attack16Selected();
  void Attack17Selected();
  void Attack18Selected();

  /// Sets off attack 2's placed bomb: the attack 2 button works again, the bomb's collider is
  /// armed, the explosion is made at it and the next bomb may be placed; the bomb itself goes a
  /// second later. Without a placed bomb only the button is given back.
  void ExplodeBombAttack2();

  /// The laser follow, then the tap dispatch of a press that went down on the scene.
  void Update() override;

private:
  // The tap dispatch, by the tag of what the press hit.
  void FollowPointerWithLaser(PhysicsWorld& physics, glm::vec2 pointer);
  void OpenGroundRules(const RaycastHit& hit);
  void StructureRules(const RaycastHit& hit);

  // The launches, one per attack; h is the hit point.
  void RocketLaunch(glm::vec3 h);
  void BombPlacement(glm::vec3 h);
  void Launch3(glm::vec3 h);
  void Launch4(const RaycastHit& hit);
  void Launch5(glm::vec3 h, float d);
  void Launch6(glm::vec3 h);
  void Launch7(glm::vec3 h);
  void Launch8(glm::vec3 h);
  void Launch11(glm::vec3 h, float e);
  void Launch12(glm::vec3 h);
  void Launch13();
  void Launch15(glm::vec3 h);
  void Launch16(glm::vec3 h);
  void Launch17(glm::vec3 h);
  void Launch18();

  // A copy of a template at `position` with the template's own rotation, in the template's
  // active state; CloneActive also activates it.
  SceneObject& CloneAt(const SceneObject& original, glm::vec3 position);
  SceneObject& CloneActive(const SceneObject& original, glm::vec3 position);
  void StartCameraShake();

  // The attacks' second stages.
  Routine CallInvokeFunction(glm::vec3 tr);
  Routine CallInvokeFunction1(glm::vec3 tr);
  Routine CallDelayedInvoke1(float timer);
  Routine DestroyAble();
  Routine DestroyAble2();
  Routine CallInvokeFunction2();

  // Sets the flags of one category so that only `attack` is selected (0: none).
  void SelectInCategory1(int attack);
  void SelectInCategory2(int attack);
  void SelectInCategory3(int attack);
  // A selection: its log line, the clearing of the other categories, then its own flags.
  void SelectCategory1Attack(int attack, std::string_view logLine);
  void SelectCategory2Attack(int attack, std::string_view logLine);
  void SelectCategory3Attack(int attack, std::string_view logLine);
};

}  // namespace rubble::game
