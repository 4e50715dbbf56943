/*
 * Turns a press in the scene into the launch of the selected attack. The button operations leave
 * at most one attack flag set across the three categories. Update casts a ray at the press and
 * hands the hit to OpenGroundRules or StructureRules by its tag, and these pick a launch method by
 * flag. Where a launch clears its flag, the attack must be selected again before the next one.
 * Routines add the delayed effects. Attack 2 takes two steps: a press places the bomb, and
 * ExplodeBombAttack2 sets it off.
 */
#include "targeting/MousePosition.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "platform/controls/CameraShake.h"
#include "platform/core/DebugLog.h"
#include "platform/core/GameClock.h"
#include "platform/input/PointerInput.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"
#include "weapons/ObjLerp.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {

// The two fields marked FieldUse::Runtime carry attack 2 from one step to the next: BombPlacement
// writes both, and ExplodeBombAttack2 reads the bomb and frees the place again.
RUBBLE_REGISTER(MousePosition, type) {
  type.Field("gameManager", &MousePosition::gameManager)
      .Field("mainCam", &MousePosition::mainCam)
      .Field("soundManager", &MousePosition::soundManager)
      .Field("_bulletAttack1", &MousePosition::_bulletAttack1)
      .Field("_bulletFireworkAttack4", &MousePosition::_bulletFireworkAttack4)
      .Field("_planeAttack6", &MousePosition::_planeAttack6)
      .Field("_planeAttack7", &MousePosition::_planeAttack7)
      .Field("planeDetector", &MousePosition::planeDetector)
      .Field("ufoAttack8", &MousePosition::ufoAttack8)
      .Field("notification", &MousePosition::notification)
      .Field("dragHandle", &MousePosition::dragHandle)
      .Field("_bulletAttack12", &MousePosition::_bulletAttack12)
      .Field("barAttack2", &MousePosition::barAttack2)
      .Field("barAttack5", &MousePosition::barAttack5)
      .Field("barAttack6", &MousePosition::barAttack6)
      .Field("barAttack7", &MousePosition::barAttack7)
      .Field("barAttack8", &MousePosition::barAttack8)
      .Field("barAttack11", &MousePosition::barAttack11)
      .Field("barAttack12", &MousePosition::barAttack12)
      .Field("barAttack13", &MousePosition::barAttack13)
      .Field("barAttack15", &MousePosition::barAttack15)
      .Field("barAttack16", &MousePosition::barAttack16)
      .Field("barAttack17", &MousePosition::barAttack17)
      .Field("barAttack18", &MousePosition::barAttack18)
      .Field("canPlaceBomb", &MousePosition::canPlaceBomb, FieldUse::Runtime)
      .Field("attack1Selected", &MousePosition::attack1Selected)
      .Field("attack2Selected", &MousePosition::attack2Selected)
      .Field("attack3Selected", &MousePosition::attack3Selected)
      .Field("attack4Selected", &MousePosition::attack4Selected)
      .Field("attack5Selected", &MousePosition::attack5Selected)
      .Field("attack6Selected", &MousePosition::attack6Selected)
      .Field("attack7Selected", &MousePosition::attack7Selected)
      .Field("attack8Selected", &MousePosition::attack8Selected)
      .Field("attack9Selected", &MousePosition::attack9Selected)
      .Field("attack11Selected", &MousePosition::attack11Selected)
      .Field("attack12Selected", &MousePosition::attack12Selected)
      .Field("attack13Selected", &MousePosition::attack13Selected)
      .Field("attack14Selected", &MousePosition::attack14Selected)
      .Field("attack15Selected", &MousePosition::attack15Selected)
      .Field("attack16Selected", &MousePosition::attack16Selected)
      .Field("attack17Selected", &MousePosition::attack17Selected)
      .Field("attack18Selected", &MousePosition::attack18Selected)
      .Field("attack6BlankArea", &MousePosition::attack6BlankArea)
      .Field("canThrowBombs", &MousePosition::canThrowBombs)
      .Field("bombAttack5", &MousePosition::bombAttack5)
      .Field("fireworksAttack4", &MousePosition::fireworksAttack4)
      .Field("bombAttack3", &MousePosition::bombAttack3)
      .Field("bombAttack2", &MousePosition::bombAttack2)
      .Field("explosionAttack1", &MousePosition::explosionAttack1)
      .Field("attack4FireworkPlane", &MousePosition::attack4FireworkPlane)
      .Field("bombAttack2Temp", &MousePosition::bombAttack2Temp, FieldUse::Runtime)
      .Field("bombAttack11", &MousePosition::bombAttack11)
      .Field("bombAttack13", &MousePosition::bombAttack13)
      .Field("bombAttack15", &MousePosition::bombAttack15)
      .Field("lazerAttack14", &MousePosition::lazerAttack14)
      .Field("groundNuke", &MousePosition::groundNuke)
      .Field("tentaclesAttack16", &MousePosition::tentaclesAttack16)
      .Field("lightningAttack17", &MousePosition::lightningAttack17)
      .Field("thorThunderStorm", &MousePosition::thorThunderStorm)
      .Field("attack2Btn", &MousePosition::attack2Btn)
      .Op("DisableCategory1Attack", &MousePosition::DisableCategory1Attack)
      .Op("DisableCategory2Attack", &MousePosition::DisableCategory2Attack)
      .Op("DisableCategory3Attack", &MousePosition::DisableCategory3Attack)
      .Op("Attack1Selected", &MousePosition::Attack1Selected)
      .Op("Attack2Selected", &MousePosition::Attack2Selected)
      .Op("Attack3Selected", &MousePosition::Attack3Selected)
      .Op("Attack4Selected", &MousePosition::Attack4Selected)
      .Op("Attack5Selected", &MousePosition::Attack5Selected)
      .Op("Attack6Selected", &MousePosition::Attack6Selected)
      .Op("Attack7Selected", &MousePosition::Attack7Selected)
      .Op("Attack8Selected", &MousePosition::Attack8Selected)
      .Op("Attack9Selected", &MousePosition::Attack9Selected)
      .Op("Attack10Selected", &MousePosition::Attack10Selected)
      .Op("Attack11Selected", &MousePosition::Attack11Selected)
      .Op("Attack12Selected", &MousePosition::Attack12Selected)
      .Op("Attack13Selected", &MousePosition::Attack13Selected)
      .Op("Attack14Selected", &MousePosition::Attack14Selected)
      .Op("Attack15Selected", &MousePosition::Attack15Selected)
      .Op("Attack16Selected", &MousePosition::Attack16Selected)
      .Op("Attack17Selected", &MousePosition::Attack17Selected)
      .Op("Attack18Selected", &MousePosition::Attack18Selected)
      .Op("ExplodeBombAttack2", &MousePosition::ExplodeBombAttack2);
}

// Hands out a request once: the first call after attack6BlankArea was set returns true and clears
// it, the next returns false.
bool MousePosition::TakeBlankAreaRequest() {
  if (!attack6BlankArea) return false;
  attack6BlankArea = false;
  return true;
}

// 0 matches no attack number, so all five flags of the category go off. The firework plane goes
// with them, as it is shown for attack 4 alone.
void MousePosition::DisableCategory1Attack() {
  SelectInCategory1(0);
  attack4FireworkPlane->SetActive(false);
  groundNuke->SetActive(false);
}

// groundNuke is switched on by Launch5 and off by each of the three Disable methods, so choosing
// any attack removes it.
void MousePosition::DisableCategory2Attack() {
  groundNuke->SetActive(false);
  SelectInCategory2(0);
}

void MousePosition::DisableCategory3Attack() {
  groundNuke->SetActive(false);
  SelectInCategory3(0);
  // The attack 9 and 14 buttons set it again after their selection.
  gameManager->isUfoEnabled = false;
  dragHandle->SetActive(false);
}

// Writes each flag of the category from one comparison, so no more than one can be true: 3 sets
// attack3Selected and clears the other four. The two methods below work the same way for their own
// numbers.
void MousePosition::SelectInCategory1(int attack) {
  attack1Selected = attack == 1;
  attack2Selected = attack == 2;
  attack3Selected = attack == 3;
  attack4Selected = attack == 4;
  attack5Selected = attack == 5;
}

void MousePosition::SelectInCategory2(int attack) {
  attack6Selected = attack == 6;
  attack7Selected = attack == 7;
  attack8Selected = attack == 8;
  attack9Selected = attack == 9;
}

void MousePosition::SelectInCategory3(int attack) {
  attack11Selected = attack == 11;
  attack12Selected = attack == 12;
  attack13Selected = attack == 13;
  attack14Selected = attack == 14;
  attack15Selected = attack == 15;
  attack16Selected = attack == 16;
  attack17Selected = attack == 17;
  attack18Selected = attack == 18;
}

// Category 1 needs no Disable call of its own: SelectInCategory1 rewrites all its flags, the last
// line settles the firework plane, and DisableCategory2Attack has already switched groundNuke off.
void MousePosition::SelectCategory1Attack(int attack, std::string_view logLine) {
  Log().Info(logLine);
  DisableCategory2Attack();
  DisableCategory3Attack();
  SelectInCategory1(attack);
  attack4FireworkPlane->SetActive(attack == 4);
}

// Clearing category 3 also drops isUfoEnabled and hides the drag handle, so neither outlasts a
// change to another category.
void MousePosition::SelectCategory2Attack(int attack, std::string_view logLine) {
  Log().Info(logLine);
  DisableCategory1Attack();
  DisableCategory3Attack();
  SelectInCategory2(attack);
}

void MousePosition::SelectCategory3Attack(int attack, std::string_view logLine) {
  Log().Info(logLine);
  DisableCategory1Attack();
  DisableCategory2Attack();
  // Called for its own category as well, because SelectInCategory3 touches the flags alone:
  // without this, isUfoEnabled and the drag handle would carry over from attack 12 or 14 to the
  // next choice.
  DisableCategory3Attack();
  SelectInCategory3(attack);
}

void MousePosition::Attack1Selected() { SelectCategory1Attack(1, "Attack 1 selected"); }
void MousePosition::Attack2Selected() { SelectCategory1Attack(2, "Attack 2 selected"); }
void MousePosition::Attack3Selected() { SelectCategory1Attack(3, "Attack 3 selected"); }
void MousePosition::Attack4Selected() { SelectCategory1Attack(4, "Attack 4 selected"); }
void MousePosition::Attack5Selected() { SelectCategory1Attack(5, "Attack 5 selected"); }

void MousePosition::Attack6Selected() { SelectCategory2Attack(6, "Attack 6 selected"); }
void MousePosition::Attack7Selected() { SelectCategory2Attack(7, "Attack 7 selected"); }
void MousePosition::Attack8Selected() { SelectCategory2Attack(8, "Attack 8 selected"); }
void MousePosition::Attack9Selected() { SelectCategory2Attack(9, "Attack 9 selected"); }
// Attack 10 has no flag. Passing 0 clears category 2, and the other two are cleared on the way, so
// a press in the scene then matches no launch rule.
void MousePosition::Attack10Selected() { SelectCategory2Attack(0, "Attack 10 selected"); }

void MousePosition::Attack11Selected() { SelectCategory3Attack(11, "Attack 11 selected"); }

void MousePosition::Attack12Selected() {
  SelectCategory3Attack(12, "Attack 12 selected");
  attack4FireworkPlane->SetActive(false);
}

void MousePosition::Attack13Selected() { SelectCategory3Attack(13, "Attack 13 selected"); }

void MousePosition::Attack14Selected() {
  SelectCategory3Attack(14, "Attack 14 selected");
  // Has to follow the selection, which hides the handle through DisableCategory3Attack.
  dragHandle->SetActive(true);
}

void MousePosition::Attack15Selected() { SelectCategory3Attack(15, "Attack 15 selected"); }
void MousePosition::Attack16Selected() { SelectCategory3Attack(16, "Attack 16 selected"); }
void MousePosition::Attack17Selected() { SelectCategory3Attack(17, "Attack 17 selected"); }
void MousePosition::Attack18Selected() { SelectCategory3Attack(18, "Attack 18 selected"); }

// The laser is moved before the test for a new press, because it follows the pointer on every
// frame while attack 14 is selected. The rest runs only on the frame the pointer goes down.
// UiSystem has handled that press already in BeforeUpdate, so IsPointerOverElement answers for
// this press and not for the one before.
void MousePosition::Update() {
  const PointerInput& pointer = Service<PointerInput>();
  PhysicsWorld& physics = Service<PhysicsWorld>();

  if (attack14Selected) FollowPointerWithLaser(physics, pointer.Position());

  if (!pointer.WentDown()) return;
  // A press on a button, a slider, a panel or the joystick is the interface's own: cast into
  // the scene behind it, it would launch the selected attack there as well.
  if (Service<UiSystem>().IsPointerOverElement()) return;

  RaycastHit hit;
  // A ray that meets no collider ends the press here: nothing moves, and the selection stays for
  // the next try.
  if (!physics.Raycast(mainCam->ScreenPointToRay(pointer.Position()), hit)) return;

  // This object marks the last hit. It moves for whatever was struck, even if the tag below
  // matches no rule.
  OwnerTransform().SetPosition(hit.point);
  const SceneObject& struck = hit.collider->Owner();
  // The tag picks the rule set: "blank" is open ground; "Hit", "break" and "break2" share the
  // structure rules.
  if (struck.CompareTag("blank")) OpenGroundRules(hit);
  if (struck.CompareTag("Hit") || struck.CompareTag("break") || struck.CompareTag("break2")) StructureRules(hit);
}

// Draws the laser towards the point under the pointer, whether or not the pointer is held. When
// the ray meets nothing, the laser keeps its place for that frame.
void MousePosition::FollowPointerWithLaser(PhysicsWorld& physics, glm::vec2 pointer) {
  RaycastHit hit;
  if (!physics.Raycast(mainCam->ScreenPointToRay(pointer), hit)) return;
  Transform& laser = lazerAttack14->transform;
  const glm::vec3 position = laser.Position();
  // Only z comes from the hit, so the laser slides along one axis and keeps its own x and height.
  const glm::vec3 target{position.x, position.y, hit.point.z};
  // Scaled frame time: the laser stands still while the game is paused.
  const float f = std::clamp(2 * Clock().FrameTime(), 0.0f, 1.0f);
  // Covers the share f of the remaining way. A frame of 0.02 s gives f = 0.04, so a laser at z 0
  // with its target at z 10 moves to 0.4. From 0.5 s upwards the clamp holds f at 1, and the laser
  // lands on the target instead of passing it.
  laser.SetPosition(position + (target - position) * f);
}

// Rules for a hit on open ground. Attacks 6, 7, 8 and 12 need a structure: here they only show the
// notification and stay selected, so the next press on a structure still launches them. Attack 5
// starts 25 above the hit and attack 11 is shifted by 10 along x, where StructureRules passes 35
// and 0.
void MousePosition::OpenGroundRules(const RaycastHit& hit) {
  const glm::vec3 h = hit.point;
  if (attack1Selected) RocketLaunch(h);
  else if (attack2Selected && canPlaceBomb) BombPlacement(h);

  // Whatever the rocket or the bomb did, one more rule may apply.
  if (attack3Selected) Launch3(h);
  else if (attack4Selected) Launch4(hit);
  else if (attack5Selected) Launch5(h, 25);
  else if (attack6Selected || attack7Selected || attack8Selected || attack12Selected) notification->SetActive(true);
  else if (attack11Selected) Launch11(h, 10);
  else if (attack13Selected) Launch13();
  else if (attack15Selected) Launch15(h);
  else if (attack18Selected) Launch18();
}

// Rules for a hit on a structure: a single chain, so one press runs one launch at most. Attacks 6,
// 7, 8, 12, 16 and 17 launch from here alone, while attack 4 has its rule on open ground only.
void MousePosition::StructureRules(const RaycastHit& hit) {
  const glm::vec3 h = hit.point;
  if (attack1Selected) RocketLaunch(h);
  else if (attack2Selected) {
    // A bomb already waiting ends the rules here.
    if (canPlaceBomb) BombPlacement(h);
  } else if (attack3Selected) Launch3(h);
  else if (attack5Selected) Launch5(h, 35);
  else if (attack6Selected) Launch6(h);
  else if (attack7Selected) Launch7(h);
  else if (attack8Selected) Launch8(h);
  else if (attack11Selected) Launch11(h, 0);
  else if (attack12Selected) Launch12(h);
  else if (attack13Selected) Launch13();
  else if (attack15Selected) Launch15(h);
  else if (attack16Selected) Launch16(h);
  else if (attack17Selected) Launch17(h);
  else if (attack18Selected) Launch18();
}

// Sends a copy of the rocket from the template's own position to the hit. The explosion is not
// tied to its arrival: CallInvokeFunction makes it after a fixed delay. attack1Selected stays set,
// so each further press fires another rocket.
void MousePosition::RocketLaunch(glm::vec3 h) {
  soundManager->RocketLaunch();
  const SceneObject& original = _bulletAttack1->Owner();
  SceneObject& rocket = CloneAt(original, original.transform.Position());
  StartRoutine(CallInvokeFunction(h));
  rocket.SetActive(true);
  rocket.GetComponent<ObjLerp>()->SetDestinationToPointNEW(h, h);
}

// Places the bomb and holds attack 2 until it is set off. The next placement needs two things:
// ExplodeBombAttack2 must set canPlaceBomb again, and attack 2 must be selected again, since its
// flag is cleared here.
void MousePosition::BombPlacement(glm::vec3 h) {
  attack2Btn->interactable = false;
  barAttack2->SetActive(true);
  bombAttack2Temp = &CloneActive(*bombAttack2, h);
  canPlaceBomb = false;
  attack2Selected = false;
}

// Starts the bomb 15 above the hit: struck at y 2, it appears at y 17. The flag stays set, so
// every press drops another.
void MousePosition::Launch3(glm::vec3 h) { CloneActive(*bombAttack3, {h.x, h.y + 15, h.z}); }

// Like RocketLaunch, with a delayed firework in place of the explosion. It takes the whole
// RaycastHit because the flight also needs the transform that was struck.
void MousePosition::Launch4(const RaycastHit& hit) {
  const glm::vec3 h = hit.point;
  soundManager->FireWorks();
  const SceneObject& original = _bulletFireworkAttack4->Owner();
  SceneObject& rocket = CloneAt(original, original.transform.Position());
  StartRoutine(CallInvokeFunction1(h));
  rocket.SetActive(true);
  // Moves the object that was hit itself, so that its origin lies at the hit point.
  rocket.GetComponent<ObjLerp>()->SetDestinationToPointAttack4(*hit.transform, h);
}

// `d` is the height above the hit: struck at y 2, the bomb starts at y 27 on open ground and at y
// 37 on a structure. groundNuke stays on after the launch until a Disable method switches it off.
void MousePosition::Launch5(glm::vec3 h, float d) {
  CloneActive(*bombAttack5, {h.x, h.y + d, h.z});
  attack5Selected = false;
  barAttack5->SetActive(true);
  groundNuke->SetActive(true);
}

void MousePosition::Launch6(glm::vec3 h) {
  barAttack6->SetActive(true);
  attack6Selected = false;
  soundManager->PlaneA10();
  const SceneObject& original = _planeAttack6->Owner();
  SceneObject& plane = CloneAt(original, original.transform.Position());
  // The bullets get their destination while CloneAt's copy has not yet been switched on here; the
  // plane gets its own after that. Keep this order when changing the launch.
  const Ref<PlaneLerp> flight = plane.GetComponent<PlaneLerp>();
  flight->SetBulletDestination(h);
  plane.SetActive(true);
  flight->SetPlaneDestinationToPoint(h);
}

// Sets up two copies: the bomber, lined up with the hit along x, and the detector, 15 further
// along z. A hit at z 20 puts the detector at z 35.
void MousePosition::Launch7(glm::vec3 h) {
  barAttack7->SetActive(true);
  canThrowBombs = true;
  soundManager->PlaneSimple();
  SceneObject& bomber = CloneAt(*_planeAttack7, _planeAttack7->transform.Position());
  // Only x: the bomber keeps its height and flies in along z over the marker.
  const glm::vec3 start = bomber.transform.Position();
  // Moved before SetActive below, so the bomber is already in line when it is switched on.
  bomber.transform.SetPosition({h.x, start.y, start.z});
  CloneActive(*planeDetector, {h.x, h.y, h.z + 15});
  bomber.SetActive(true);
  attack7Selected = false;
}

// The height is fixed at 36 whatever was struck: a hit at (4, 2, 9) puts the copy at (4, 36, 9).
void MousePosition::Launch8(glm::vec3 h) {
  barAttack8->SetActive(true);
  attack8Selected = false;
  soundManager->UFO();
  CloneActive(*ufoAttack8, {h.x, 36, h.z});
}

// `e` shifts the bomb along x: a hit at x 3 gives x 13 on open ground, where 10 is passed, and x 3
// on a structure, where 0 is passed.
void MousePosition::Launch11(glm::vec3 h, float e) {
  barAttack11->SetActive(true);
  attack11Selected = false;
  CloneActive(*bombAttack11, {h.x + e, h.y, h.z});
}

void MousePosition::Launch12(glm::vec3 h) {
  barAttack12->SetActive(true);
  attack12Selected = false;
  gameManager->isUfoEnabled = true;
  soundManager->RocketLaunch();
  // The template itself goes up above the hit, and stays there for the next launch.
  Transform& original = _bulletAttack12->OwnerTransform();
  // The copy below starts from this position, so the template has to be moved first. The height is
  // fixed; only x and z follow the hit.
  original.SetPosition({h.x, 56.1f, h.z});
  SceneObject& rocket = CloneAt(original.Owner(), original.Position());
  StartRoutine(CallDelayedInvoke1(1));
  rocket.SetActive(true);
  rocket.GetComponent<ObjLerp>()->SetDestinationToPointMy(h);
}

void MousePosition::Launch13() {
  soundManager->BlackHole();
  barAttack13->SetActive(true);
  attack13Selected = false;
  // Every black hole is made where the template stands, wherever the tap landed.
  CloneActive(*bombAttack13, bombAttack13->transform.Position());
}

void MousePosition::Launch15(glm::vec3 h) {
  soundManager->Magnet();
  barAttack15->SetActive(true);
  attack15Selected = false;
  CloneActive(*bombAttack15, h);
}

// Takes x and z from the hit but keeps the template's height. The camera shakes twice: at once
// through the last line, and again five seconds later from DestroyAble.
void MousePosition::Launch16(glm::vec3 h) {
  attack16Selected = false;
  CloneActive(*tentaclesAttack16, {h.x, tentaclesAttack16->transform.Position().y, h.z});
  StartRoutine(DestroyAble());
  barAttack16->SetActive(true);
  StartCameraShake();
}

// Strikes at the hit point itself. It uses the shorter DestroyAble2, which clears the manager's
// flag after three seconds and shakes nothing.
void MousePosition::Launch17(glm::vec3 h) {
  attack17Selected = false;
  soundManager->Lightning();
  CloneActive(*lightningAttack17, h);
  barAttack17->SetActive(true);
  StartRoutine(DestroyAble2());
}

// Switches on the storm object itself instead of a copy, so the hit point plays no part. Timing
// and shakes are those of Launch16.
void MousePosition::Launch18() {
  thorThunderStorm->SetActive(true);
  attack18Selected = false;
  barAttack18->SetActive(true);
  StartRoutine(DestroyAble());
  StartCameraShake();
}

// Copies with the template's rotation and leaves the active state alone, so a launch can set a
// position or destination before it switches the copy on. CloneActive is for copies that need no
// such step.
SceneObject& MousePosition::CloneAt(const SceneObject& original, glm::vec3 position) {
  return Clone(original, position, original.transform.Rotation());
}

SceneObject& MousePosition::CloneActive(const SceneObject& original, glm::vec3 position) {
  SceneObject& copy = CloneAt(original, position);
  copy.SetActive(true);
  return copy;
}

void MousePosition::StartCameraShake() {
  // A scene without a camera shake simply does not shake.
  if (CameraShake* shake = CameraShake::FindActive(GetWorld())) shake->StartShake();
}

// Sets off the placed bomb. The button comes back first, ahead of the early return, so it is
// usable again even when there is no bomb.
void MousePosition::ExplodeBombAttack2() {
  attack2Btn->interactable = true;
  // Before the first placement, or once the bomb has gone, there is nothing to set off.
  if (!bombAttack2Temp) return;
  // The collider stays on for the second the bomb has left, until CallInvokeFunction2 destroys it.
  bombAttack2Temp->GetComponent<SphereCollider>()->SetEnabled(true);
  Clone(*explosionAttack1, bombAttack2Temp->transform.Position(), OwnerTransform().Rotation());
  // Frees the place at once, without waiting for the old bomb to go. Attack 2 still has to be
  // selected again before a press places the next one.
  canPlaceBomb = true;
  StartRoutine(CallInvokeFunction2());
}

// The point is passed by value on purpose: the routine keeps its own copy across the wait, while
// the caller's has long gone out of scope.
Routine MousePosition::CallInvokeFunction(glm::vec3 tr) {
  co_await WaitForSeconds{0.25f};
  CloneAt(*explosionAttack1, tr);
}

Routine MousePosition::CallInvokeFunction1(glm::vec3 tr) {
  co_await WaitForSeconds{0.35f};
  CloneAt(*fireworksAttack4, tr);
}

// Writes the two values Launch12 set at the launch once more after `timer` seconds; Launch12
// passes 1.
Routine MousePosition::CallDelayedInvoke1(float timer) {
  co_await WaitForSeconds{timer};
  attack12Selected = false;
  gameManager->isUfoEnabled = true;
}

// Runs on after Launch16 or Launch18: the second shake comes at 5 seconds, and the waits add up,
// so the flag is cleared at 15 seconds and not at 10.
Routine MousePosition::DestroyAble() {
  co_await WaitForSeconds{5};
  StartCameraShake();
  co_await WaitForSeconds{10};
  gameManager->isNotDestroyAble = false;
}

Routine MousePosition::DestroyAble2() {
  co_await WaitForSeconds{3};
  gameManager->isNotDestroyAble = false;
}

Routine MousePosition::CallInvokeFunction2() {
  // The bomb that was set off, not whatever the field holds a second later: a bomb placed in
  // that second is a new one and waits for its own detonation.
  const Ref<SceneObject> bomb = bombAttack2Temp;
  co_await WaitForSeconds{1};
  // A second detonation within the second finds it gone already.
  if (bomb) Destroy(*bomb);
}

}  // namespace rubble::game
