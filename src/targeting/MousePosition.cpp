#include "targeting/MousePosition.h"

#include "audio/SoundManager.h"
#include "flow/GameManager.h"
#include "platform/core/DebugLog.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "weapons/ObjLerp.h"
#include "weapons/PlaneLerp.h"

namespace rubble::game {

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
      .Op("Attack18Selected", &MousePosition::Attack18Selected);
}

bool MousePosition::TakeBlankAreaRequest() {
  if (!attack6BlankArea) return false;
  attack6BlankArea = false;
  return true;
}

void MousePosition::DisableCategory1Attack() {
  SelectInCategory1(0);
  attack4FireworkPlane->SetActive(false);
  groundNuke->SetActive(false);
}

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

void MousePosition::SelectCategory1Attack(int attack, std::string_view logLine) {
  Log().Info(logLine);
  DisableCategory2Attack();
  DisableCategory3Attack();
  SelectInCategory1(attack);
  attack4FireworkPlane->SetActive(attack == 4);
}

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
void MousePosition::Attack10Selected() { SelectCategory2Attack(0, "Attack 10 selected"); }

void MousePosition::Attack11Selected() { SelectCategory3Attack(11, "Attack 11 selected"); }

void MousePosition::Attack12Selected() {
  SelectCategory3Attack(12, "Attack 12 selected");
  attack4FireworkPlane->SetActive(false);
}

void MousePosition::Attack13Selected() { SelectCategory3Attack(13, "Attack 13 selected"); }

void MousePosition::Attack14Selected() {
  SelectCategory3Attack(14, "Attack 14 selected");
  dragHandle->SetActive(true);
}

void MousePosition::Attack15Selected() { SelectCategory3Attack(15, "Attack 15 selected"); }
void MousePosition::Attack16Selected() { SelectCategory3Attack(16, "Attack 16 selected"); }
void MousePosition::Attack17Selected() { SelectCategory3Attack(17, "Attack 17 selected"); }
void MousePosition::Attack18Selected() { SelectCategory3Attack(18, "Attack 18 selected"); }

}  // namespace rubble::game
