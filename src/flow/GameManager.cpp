/*
 * Runs the gameplay scene's menus and turns its buttons into attacks. Start sets sky, volume and
 * sound buttons from the prefs store and goes past the main menu when a reload asked for that; a
 * reload hands its wishes to the next scene through the same store. Free attacks go straight to
 * the targeting in MousePosition. Ad-gated ones show a countdown, wait in a routine, try to show
 * an ad and then grant the attack. The ad service may be absent, so its pointer is tested before
 * use.
 */
#include "flow/GameManager.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "ads/GoogleAdMobController.h"
#include "audio/SoundManager.h"
#include "flow/PrefsKeys.h"
#include "platform/app/AppConfig.h"
#include "platform/app/AppShell.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/render/RenderScene.h"
#include "platform/scene/SceneDirector.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "targeting/MousePosition.h"

namespace rubble::game {

RUBBLE_REGISTER(GameManager, type) {
  type.Field("btnPanel", &GameManager::btnPanel)
      .Field("iconsForPanel", &GameManager::iconsForPanel)
      .Field("attack9Objs", &GameManager::attack9Objs)
      .Field("interactableAttack5", &GameManager::interactableAttack5)
      .Field("upperPanelActive", &GameManager::upperPanelActive, FieldUse::Runtime)
      .Field("isUfoEnabled", &GameManager::isUfoEnabled, FieldUse::Runtime)
      .Field("isNotDestroyAble", &GameManager::isNotDestroyAble, FieldUse::Runtime)
      .Field("adBtn", &GameManager::adBtn)
      .Field("gameplayBtns", &GameManager::gameplayBtns)
      .Field("upperCollider", &GameManager::upperCollider)
      .Field("mainmenuUi", &GameManager::mainmenuUi)
      .Field("gameplayUi", &GameManager::gameplayUi)
      .Field("mousePosition", &GameManager::mousePosition)
      .Field("threeBtnPanel", &GameManager::threeBtnPanel)
      .Field("upperPanel", &GameManager::upperPanel)
      .Field("pauseMenu", &GameManager::pauseMenu)
      .Field("eyeIcon", &GameManager::eyeIcon)
      .Field("soundOnBtn", &GameManager::soundOnBtn)
      .Field("soundOffBtn", &GameManager::soundOffBtn)
      .Field("fireEffect", &GameManager::fireEffect)
      .Field("loading", &GameManager::loading)
      .Field("nukeEffect", &GameManager::nukeEffect)
      .Field("upperIcon2", &GameManager::upperIcon2)
      .Field("rectRedSprite", &GameManager::rectRedSprite)
      .Field("pentagonRedSprite", &GameManager::pentagonRedSprite)
      .Field("rectBlueSprite", &GameManager::rectBlueSprite)
      .Field("pentagonBlueSprite", &GameManager::pentagonBlueSprite)
      .Field("nightSkyMat", &GameManager::nightSkyMat)
      .Field("daySkyMat", &GameManager::daySkyMat)
      .Field("desertSkyMat", &GameManager::desertSkyMat)
      .Field("dayEnv", &GameManager::dayEnv)
      .Field("nightEnv", &GameManager::nightEnv)
      .Field("adsCountdown", &GameManager::adsCountdown)
      .Op("SelectLevel", &GameManager::SelectLevel)
      .Op("StartGameplay", &GameManager::StartGameplay)
      .Op("BackToMainmenu", &GameManager::BackToMainmenu)
      .Op("EnableMapSelection", &GameManager::EnableMapSelection)
      .Op("SelectLevelRestartGame", &GameManager::SelectLevelRestartGame)
      .Op("RestartSameLevel", &GameManager::RestartSameLevel)
      .Op("RestartGame", &GameManager::RestartGame)
      .Op("GamePaused", &GameManager::GamePaused)
      .Op("ResumeGame", &GameManager::ResumeGame)
      .Op("SoundOn", &GameManager::SoundOn)
      .Op("SoundOff", &GameManager::SoundOff)
      .Op("ExitGame", &GameManager::ExitGame)
      .Op("OpenWreckhall", &GameManager::OpenWreckhall)
      .Op("SelectBtnPanel", &GameManager::SelectBtnPanel)
      .Op("ShowBtnPanel", &GameManager::ShowBtnPanel)
      .Op("ShowUpperPanel", &GameManager::ShowUpperPanel)
      .Op("DisableAllGameplayBtns", &GameManager::DisableAllGameplayBtns)
      .Op("EnableAllGameplayBtns", &GameManager::EnableAllGameplayBtns)
      .Op("EnableAttack9Objects", &GameManager::EnableAttack9Objects)
      .Op("DisableAttack9Objects", &GameManager::DisableAttack9Objects)
      .Op("EnableAttack14Objects", &GameManager::EnableAttack14Objects)
      .Op("Category1Attack1", &GameManager::Category1Attack1)
      .Op("Category1Attack2", &GameManager::Category1Attack2)
      .Op("Category1Attack3", &GameManager::Category1Attack3)
      .Op("Category1Attack4", &GameManager::Category1Attack4)
      .Op("Category2Attack1", &GameManager::Category2Attack1)
      .Op("Category2Attack2", &GameManager::Category2Attack2)
      .Op("Category2Attack4", &GameManager::Category2Attack4)
      .Op("Category2Attack5", &GameManager::Category2Attack5)
      .Op("Category3Attack1", &GameManager::Category3Attack1)
      .Op("Category3Attack2", &GameManager::Category3Attack2)
      .Op("Category3Attack4", &GameManager::Category3Attack4)
      .Op("Category3Attack5", &GameManager::Category3Attack5)
      .Op("Category3Attack6", &GameManager::Category3Attack6)
      .Op("Category3Attack8", &GameManager::Category3Attack8)
      .Op("Category1MassiveAttack5", &GameManager::Category1MassiveAttack5)
      .Op("Category1Attack5", &GameManager::Category1Attack5)
      .Op("Category2Attack3", &GameManager::Category2Attack3)
      .Op("Category3Attack3", &GameManager::Category3Attack3)
      .Op("Category3Attack7", &GameManager::Category3Attack7)
      .Op("ShorRewardAttack5Btn", &GameManager::ShorRewardAttack5Btn);
}

namespace {

// The map numbers played at night; every other map is played by day.
bool IsNightMap(int32_t map) { return map == 0 || map == 1 || map == 5 || map == 6; }

// The one map played under the day sky with neither environment object.
constexpr int32_t kBareMap = 7;

// How long an ad-gated attack waits, in game time, before it tries to show its ad; the
// countdown on screen runs alongside.
constexpr float kRewardedAdWait = 3;

// The ad service, or a failure that says there is none.
GoogleAdMobController& AdService() {
  // Called inside the try block of ShowThenGrant, which logs this failure and still grants the
  // attack.
  if (!GoogleAdMobController::THIS)
    throw std::runtime_error("there is no ad service: GoogleAdMobController.THIS is empty");
  return *GoogleAdMobController::THIS;
}

// Encodes a query value: letters, digits and "-._~" stay, every other byte becomes %XX.
std::string PercentEncoded(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : value) {
    // Made unsigned first: a byte above 0x7F could be negative as a char, and the shift below
    // would then give an index outside kHex.
    const auto byte = static_cast<unsigned char>(c);
    // Compared as plain ranges, so the result does not depend on the locale.
    const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
                            byte == '~';
    if (unreserved) {
      encoded += c;
    } else {
      // High half first, then low: a slash, 0x2F, becomes "%2F" and a space, 0x20, becomes "%20".
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 0x0F];
    }
  }
  return encoded;
}

}  // namespace

void GameManager::Start() {
  Service<AppShell>().SetSleepTimeout(AppShell::kNeverSleep);
  // Full volume holds only until CheckSound, which applies the stored preference and so has to
  // come later.
  Service<AudioSystem>().SetMasterVolume(1);
  Clock().SetTimeScale(1);
  CheckSound();
  PrefsStore& stored = Service<PrefsStore>();
  SelectLevel(stored.GetInt(prefs::kMyLevel));
  // Only exactly 1 is a request for direct play; it is used up here so it happens once.
  if (stored.GetInt(prefs::kDirectPlay) == 1) {
    mainmenuUi->SetActive(false);
    gameplayUi->SetActive(true);
    stored.SetInt(prefs::kDirectPlay, 0);
    // Direct play does not pass through StartGameplay, where the rewarded ads are otherwise
    // requested, so they are requested here, together with the banner.
    if (GoogleAdMobController* ads = GoogleAdMobController::THIS) {
      ads->RequestAndLoadRewardedAd();
      ads->RequestAndLoadRewardedAd_Secondary();
      ads->RequestBannerAd();
    }
  }
}

void GameManager::CheckSound() {
  // Every value but 0 means off; a key never stored reads 0 and leaves the sound on.
  const bool off = Service<PrefsStore>().GetInt(prefs::kSoundOff) != 0;
  Service<AudioSystem>().SetMasterVolume(off ? 0.0f : 1.0f);
  soundOffBtn->SetActive(off);
  soundOnBtn->SetActive(!off);
}

void GameManager::SelectLevel([[maybe_unused]] int32_t num) {
  PrefsStore& stored = Service<PrefsStore>();
  // The map is taken from the store, so a new choice must be stored before this runs. Map 5 gives
  // the night environment, map 2 the day sky and the day environment.
  if (IsNightMap(stored.GetInt(prefs::kMyLevel))) {
    // Night keeps the sky the scene was made with.
    dayEnv->SetActive(false);
    nightEnv->SetActive(true);
  } else {
    Service<RenderScene>().SetSky(daySkyMat);
    dayEnv->SetActive(true);
    nightEnv->SetActive(false);
  }
  // Map 7 is no night map, so the branch above has already set the day sky and shown dayEnv; here
  // the environment is taken away again and the sky stays.
  if (stored.GetInt(prefs::kMyLevel) == kBareMap) {
    dayEnv->SetActive(false);
    nightEnv->SetActive(false);
  }
}

void GameManager::StartGameplay() {
  SoundManager::instance->Click();
  mainmenuUi->SetActive(false);
  gameplayUi->SetActive(true);
  // Requested as play begins, so that the ads can load before an ad-gated attack needs one.
  if (GoogleAdMobController* ads = GoogleAdMobController::THIS) {
    ads->RequestAndLoadRewardedAd();
    ads->RequestAndLoadRewardedAd_Secondary();
  }
}

void GameManager::BackToMainmenu() {
  SoundManager::instance->Click();
  gameplayUi->SetActive(false);
  mainmenuUi->SetActive(true);
}

void GameManager::EnableMapSelection() {}

// The three restarts differ only in what they store for the reloaded scene: this one a new map and
// direct play, RestartSameLevel direct play alone, RestartGame neither.
void GameManager::SelectLevelRestartGame(int32_t num) { Reload(true, num, true); }

void GameManager::RestartSameLevel() { Reload(false, 0, true); }

// With no direct play stored, Start leaves the main menu and the gameplay UI as the scene was
// made.
void GameManager::RestartGame() { Reload(false, 0, false); }

void GameManager::Reload(bool storeMap, int32_t num, bool directPlay) {
  // A restart from the pause screen must not carry the pause into the reloaded scene.
  Service<AudioSystem>().SetMasterVolume(1);
  Clock().SetTimeScale(1);
  PrefsStore& stored = Service<PrefsStore>();
  // Both values must be in the store before the load is requested, because Start of the reloaded
  // scene reads them.
  if (storeMap) stored.SetInt(prefs::kMyLevel, num);
  if (directPlay) stored.SetInt(prefs::kDirectPlay, 1);
  SoundManager::instance->Click();
  loading->SetActive(true);
  // The main slot is tried whenever it holds an ad, loaded or not; an interstitial that shows
  // covers the reload.
  if (GoogleAdMobController* ads = GoogleAdMobController::THIS) {
    if (ads->interstitialAd) {
      ads->ShowInterstitialAd();
    } else {
      ads->ShowD2InterstitialAd();
    }
  }
  Service<SceneDirector>().RequestLoad("Gameplay");
}

void GameManager::GamePaused() {
  Service<AudioSystem>().SetMasterVolume(0);
  // Routines that wait in game time stand still too: an attack paused one second into its
  // three-second wait still has two to go after resuming.
  Clock().SetTimeScale(0);
  pauseMenu->SetActive(true);
}

void GameManager::ResumeGame() {
  // The sound buttons already show the preference; only the volume the pause took is given back.
  Service<AudioSystem>().SetMasterVolume(Service<PrefsStore>().GetInt(prefs::kSoundOff) != 0 ? 0.0f : 1.0f);
  Clock().SetTimeScale(1);
  pauseMenu->SetActive(false);
}

void GameManager::SoundOn() {
  SoundManager::instance->Click();
  Service<PrefsStore>().SetInt(prefs::kSoundOff, 0);
  // Reads the preference back from the store, so it must follow the write; it sets the volume and
  // swaps the two buttons.
  CheckSound();
}

void GameManager::SoundOff() {
  // Clicks first, before CheckSound turns the volume down to 0.
  SoundManager::instance->Click();
  Service<PrefsStore>().SetInt(prefs::kSoundOff, 1);
  CheckSound();
}

void GameManager::ExitGame() {
  SoundManager::instance->Click();
  Service<SceneDirector>().RequestLoad("Quit");
}

void GameManager::OpenWreckhall() {
  const AppConfig& config = Service<AppConfig>();
  // Only the app id is encoded. The host is used as configured and the path brings its own leading
  // slash, so the host should end without one.
  const std::string url = config.Get("storeHost") + "/store/apps/details?id=" +
                          PercentEncoded(config.Get("companionAppId")) + "&hl=en&gl=US";
  Service<AppShell>().OpenUrl(url);
}

// Panels are numbered from 1: with three of them, 1 to 3 are accepted, 0 and 4 are refused, and 2
// opens btnPanel[1].
void GameManager::SelectBtnPanel(int32_t num) {
  // Checked before anything changes, so a wrong binding leaves the panels as they were.
  if (num < 1 || static_cast<std::size_t>(num) > btnPanel.size())
    throw std::out_of_range("there is no category panel " + std::to_string(num) + " of " +
                            std::to_string(btnPanel.size()));
  // The loop below indexes both lists by the length of btnPanel, so a shorter icon list would be
  // read past its end. Surplus icons do no harm but are not switched off.
  if (iconsForPanel.size() < btnPanel.size())
    throw std::out_of_range("iconsForPanel has fewer entries than btnPanel");
  SoundManager::instance->Click();
  // Switches every pair off, so the panel open before need not be known; the chosen pair is
  // switched on afterwards.
  for (std::size_t i = 0; i < btnPanel.size(); ++i) {
    btnPanel[i]->SetActive(false);
    iconsForPanel[i]->SetActive(false);
  }
  threeBtnPanel->SetActive(false);
  btnPanel[num - 1]->SetActive(true);
  iconsForPanel[num - 1]->SetActive(true);
}

void GameManager::ShowBtnPanel() {
  SoundManager::instance->Click();
  threeBtnPanel->SetActive(true);
}

void GameManager::ShowUpperPanel() {
  SoundManager::instance->Click();
  // The flag, not the panel object, decides which way to toggle, so code that shows or hides
  // upperPanel elsewhere must keep the flag in step. The icon is red while the panel is open and
  // blue while it is closed.
  if (upperPanelActive) {
    upperPanelActive = false;
    upperPanel->SetActive(false);
    upperIcon2->sprite = pentagonBlueSprite;
  } else {
    upperPanelActive = true;
    upperPanel->SetActive(true);
    upperIcon2->sprite = pentagonRedSprite;
  }
}

// Swaps the gameplay UI for the eye icon, and EnableAllGameplayBtns swaps them back; after either
// call exactly one of the two has been switched on.
void GameManager::DisableAllGameplayBtns() {
  SoundManager::instance->Click();
  gameplayUi->SetActive(false);
  eyeIcon->SetActive(true);
}

void GameManager::EnableAllGameplayBtns() {
  SoundManager::instance->Click();
  gameplayUi->SetActive(true);
  eyeIcon->SetActive(false);
}

void GameManager::EnableAttack9Objects() {
  SoundManager::instance->Click();
  // Hides the buttons alone, not the whole gameplay UI, while the objects of attack 9 are out;
  // DisableAttack9Objects brings them back.
  gameplayBtns->SetActive(false);
  for (const Ref<SceneObject>& object : attack9Objs) object->SetActive(true);
}

void GameManager::DisableAttack9Objects() {
  SoundManager::instance->Click();
  // Undoes more than EnableAttack9Objects did: the flag set by Category2Attack4 and the selection
  // in the targeting are cleared too, so attack 9 is no longer chosen once its objects are gone.
  isUfoEnabled = false;
  mousePosition->attack9Selected = false;
  gameplayBtns->SetActive(true);
  for (const Ref<SceneObject>& object : attack9Objs) object->SetActive(false);
}

void GameManager::EnableAttack14Objects() { SoundManager::instance->Click(); }

// The shared path of the attacks that need no ad; the caller passes the MousePosition method that
// selects its attack. Flags a caller sets for its attack are set after this returns.
void GameManager::SelectAttack(void (MousePosition::*select)()) {
  SoundManager::instance->Click();
  // The targeting handles taps only while its object is active; the first attack wakes it.
  mousePosition->Owner().SetActive(true);
  (*mousePosition.*select)();
}

// The targeting numbers the attacks straight through: category 1 has 1 to 5, category 2 has 6 to
// 10 and category 3 has 11 to 18. Category3Attack4 is thus 10 + 4 = 14. The numbers not selected
// by these methods, 5, 8, 13 and 17, are the ad-gated ones.
void GameManager::Category1Attack1() { SelectAttack(&MousePosition::Attack1Selected); }
void GameManager::Category1Attack2() { SelectAttack(&MousePosition::Attack2Selected); }
void GameManager::Category1Attack3() { SelectAttack(&MousePosition::Attack3Selected); }
void GameManager::Category1Attack4() { SelectAttack(&MousePosition::Attack4Selected); }
void GameManager::Category2Attack1() { SelectAttack(&MousePosition::Attack6Selected); }
void GameManager::Category2Attack2() { SelectAttack(&MousePosition::Attack7Selected); }

void GameManager::Category2Attack4() {
  SelectAttack(&MousePosition::Attack9Selected);
  EnableAttack9Objects();
  // After the selection, which clears it.
  isUfoEnabled = true;
}

void GameManager::Category2Attack5() { SelectAttack(&MousePosition::Attack10Selected); }
void GameManager::Category3Attack1() { SelectAttack(&MousePosition::Attack11Selected); }
void GameManager::Category3Attack2() { SelectAttack(&MousePosition::Attack12Selected); }

// Raises the same flag as Category2Attack4, and likewise only after the selection.
void GameManager::Category3Attack4() {
  SelectAttack(&MousePosition::Attack14Selected);
  EnableAttack14Objects();
  isUfoEnabled = true;
}

void GameManager::Category3Attack5() { SelectAttack(&MousePosition::Attack15Selected); }

void GameManager::Category3Attack6() {
  SelectAttack(&MousePosition::Attack16Selected);
  // Within this class the flag is raised for attacks 16, 17 and 18, each time after the selection.
  isNotDestroyAble = true;
}

void GameManager::Category3Attack8() {
  SelectAttack(&MousePosition::Attack18Selected);
  isNotDestroyAble = true;
}

// The blast itself is immediate: effects, sound and collider come at once, and the routine adds
// the fire later.
void GameManager::Category1MassiveAttack5() {
  for (const Ref<SceneObject>& effect : nukeEffect) effect->SetActive(true);
  SoundManager::instance->Nuke();
  upperCollider->SetActive(true);
  StartRoutine(CallInvokeFunction1());
}

Routine GameManager::CallInvokeFunction1() {
  // Counted in game time, so a pause right after the blast also holds back the fire.
  co_await WaitForSeconds{2.5f};
  // Activating it again wakes what reacts to its activation, if its own behaviours switched
  // it off in the meantime; either may have been destroyed since the blast.
  if (upperCollider) upperCollider->SetActive(true);
  if (fireEffect) fireEffect->SetActive(true);
}

// Selects nothing yet. The countdown appears, C1 waits and tries an ad, and GiveReward2 then leads
// to Attack5Selected.
void GameManager::Category1Attack5() {
  PrepareRewardedAttack(true);
  StartRoutine(C1());
  SoundManager::instance->Click();
}

// The routine numbers do not follow the buttons: this one runs C3, which ends in GiveReward4 and
// attack 8.
void GameManager::Category2Attack3() {
  PrepareRewardedAttack(true);
  StartRoutine(C3());
  SoundManager::instance->Click();
}

// Runs C2, which ends in GiveReward3 and attack 13.
void GameManager::Category3Attack3() {
  PrepareRewardedAttack(true);
  StartRoutine(C2());
  SoundManager::instance->Click();
}

void GameManager::Category3Attack7() {
  // C4 does not use the primary rewarded slot, so only the secondary one is filled.
  PrepareRewardedAttack(false);
  StartRoutine(C4());
  SoundManager::instance->Click();
}

void GameManager::ShorRewardAttack5Btn() {}

void GameManager::PrepareRewardedAttack(bool primaryToo) {
  adsCountdown->SetActive(true);
  // Without the service the routine still runs; its show step reports the missing service.
  GoogleAdMobController* ads = GoogleAdMobController::THIS;
  if (!ads) return;
  // A slot that already holds an ad object is left alone. An empty one is requested now, which
  // gives the ad the three seconds of the countdown to load.
  if (!ads->rewardedAD_Secondary) ads->RequestAndLoadRewardedAd_Secondary();
  if (primaryToo && !ads->rewardedAd) ads->RequestAndLoadRewardedAd();
}

// Wraps a reward method for the ad service to call later. The reference is tested when the
// callback runs, not when it is made; a plain pointer to this object would dangle after a reload.
std::function<void()> GameManager::RewardCallback(RewardOp reward) {
  // The ad service outlives the scene: a reward earned after a reload has no attack to grant.
  return [self = Ref<GameManager>(this), reward] {
    if (self) (self.Get()->*reward)();
  };
}

// Does not wait for the ad to be watched: the reward on the last line runs as soon as the show
// step has returned or thrown. Only exceptions derived from std::exception are caught, so a show
// step that throws anything else ends the routine's work without a grant.
void GameManager::ShowThenGrant(RewardOp reward, const ShowStep& show) {
  try {
    // AdService is evaluated before the show step is entered, so each step can rely on having a
    // service.
    show(AdService(), RewardCallback(reward));
  } catch (const std::exception& failure) {
    // The player was promised the attack: the failure is told and the attack granted anyway.
    Log().StdOut(failure.what());
  }
  (this->*reward)();
}

// The branches are picked by whether a slot holds an ad object at all, loaded or not: a slot
// still loading makes the service say it is not ready, and the attack comes all the same.
namespace {

// The show step of C1 and C2: the primary rewarded slot, else the secondary, else the D2
// interstitial.
void ShowPrimaryFirst(GoogleAdMobController& ads, const std::function<void()>& reward) {
  // With the primary slot empty and the secondary filled, the secondary is shown. The D2
  // interstitial takes no reward callback, so in that case the attack comes from ShowThenGrant
  // alone.
  if (ads.rewardedAd)
    ads.ShowRewardedAd(reward, {});
  else if (ads.rewardedAD_Secondary)
    ads.showSecondaryRewardedAD(reward, {});
  else
    ads.ShowD2InterstitialAd();
}

}  // namespace

// Attack 5 is selected 3 + 0.3 seconds of game time after the button at the earliest: the wait
// here, then the one in CallDelayedAttack.
Routine GameManager::C1() {
  co_await WaitForSeconds{kRewardedAdWait};
  ShowThenGrant(&GameManager::GiveReward2, ShowPrimaryFirst);
}

// The same ad order as C1 with another reward; attack 13 follows after 3 + 0.2 seconds of game
// time at the earliest.
Routine GameManager::C2() {
  co_await WaitForSeconds{kRewardedAdWait};
  ShowThenGrant(&GameManager::GiveReward3, ShowPrimaryFirst);
}

Routine GameManager::C3() {
  co_await WaitForSeconds{kRewardedAdWait};
  ShowThenGrant(&GameManager::GiveReward4, [](GoogleAdMobController& ads, const std::function<void()>& reward) {
    // The interstitials in the later branches are given no reward callback; the grant that follows
    // the show step covers them.
    if (ads.rewardedAD_Secondary)
      ads.showSecondaryRewardedAD(reward, {});
    else if (ads.rinterstitialAd)
      // No rewarded ad of this button's own to show: the rewarded interstitial stands in.
      ads.ShowRewardedInterstitialAd();
    else
      ads.ShowD2InterstitialAd();
  });
}

Routine GameManager::C4() {
  co_await WaitForSeconds{kRewardedAdWait};
  ShowThenGrant(&GameManager::GiveReward5, [](GoogleAdMobController& ads, const std::function<void()>& reward) {
    // Unlike C3, goes straight from the secondary rewarded slot to the D2 interstitial.
    if (ads.rewardedAD_Secondary)
      ads.showSecondaryRewardedAD(reward, {});
    else
      ads.ShowD2InterstitialAd();
  });
}

// A reward is called as a plain method and cannot wait itself, so the short delay before the
// selection runs in a routine of its own.
void GameManager::GiveReward2() { StartRoutine(CallDelayedAttack()); }

void GameManager::GiveReward3() { StartRoutine(CallDelayedAttack2()); }

// Selects attack 8 without a further delay. It wakes the targeting first, as SelectAttack does,
// but does not click, since the button already did.
void GameManager::GiveReward4() {
  mousePosition->Owner().SetActive(true);
  mousePosition->Attack8Selected();
}

void GameManager::GiveReward5() {
  mousePosition->Owner().SetActive(true);
  mousePosition->Attack17Selected();
  // Set last, in the same order as for attacks 16 and 18.
  isNotDestroyAble = true;
}

Routine GameManager::CallDelayedAttack() {
  co_await WaitForSeconds{0.3f};
  // The targeting may still be asleep if this is the first attack of the scene, so it is woken
  // before the selection.
  mousePosition->Owner().SetActive(true);
  mousePosition->Attack5Selected();
}

Routine GameManager::CallDelayedAttack2() {
  co_await WaitForSeconds{0.2f};
  mousePosition->Owner().SetActive(true);
  mousePosition->Attack13Selected();
}

void GameManager::GiveReward() {
  interactableAttack5->interactable = true;
  adBtn->SetActive(false);
}

}  // namespace rubble::game
