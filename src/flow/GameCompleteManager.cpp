/*
 * Turns the stored outcome of a level into the result screen and, for a win, writes the new level
 * number and coin total back to the prefs store. Start picks the lost or the won path. Both
 * buttons then lead to the same scene load, so the difference between going on and replaying lies
 * in what was stored, not in the button.
 */
#include "flow/GameCompleteManager.h"

#include <cstdint>
#include <limits>
#include <string>

#include "flow/PrefsKeys.h"
#include "platform/core/SceneObject.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/scene/SceneDirector.h"
#include "platform/ui/Text.h"

namespace rubble::game {

RUBBLE_REGISTER(GameCompleteManager, type) {
  type.Field("levelFailed", &GameCompleteManager::levelFailed)
      .Field("levelComplete", &GameCompleteManager::levelComplete)
      .Field("levelFailedSound", &GameCompleteManager::levelFailedSound)
      .Field("levelCompleteSound", &GameCompleteManager::levelCompleteSound)
      .Field("coinsEarned", &GameCompleteManager::coinsEarned)
      .Field("coinsEarned2", &GameCompleteManager::coinsEarned2)
      .Field("star2", &GameCompleteManager::star2)
      .Field("star3", &GameCompleteManager::star3)
      .Field("loading", &GameCompleteManager::loading)
      .Op("NextLevel", &GameCompleteManager::NextLevel)
      .Op("RestartLevel", &GameCompleteManager::RestartLevel);
}

namespace {

// The level after the last one starts the round again at the first.
constexpr int32_t kLevelPastTheLast = 21;

// Stored totals stop at the ends of their range instead of wrapping round to the other sign.
int32_t SaturatingSum(int32_t a, int32_t b) {
  // Added in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1 is seen as too large
  // and stays 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}

}  // namespace

void GameCompleteManager::Start() {
  const int32_t status = Service<PrefsStore>().GetInt(prefs::kLevelStatus);
  if (status == 0) {
    ShowLost();
  } else if (status == 1) {
    ShowWon();
  }
}

// Writes nothing to the store, so the level number and the coin total stay as they were.
void GameCompleteManager::ShowLost() {
  coinsEarned->text = "0";
  coinsEarned2->text = "0";
  levelFailed->SetActive(true);
  levelFailedSound->SetActive(true);
}

// Each call books the win again, so it must run once per win.
void GameCompleteManager::ShowWon() {
  PrefsStore& stored = Service<PrefsStore>();
  const int32_t remaining = stored.GetInt(prefs::kRemainingAgents);
  // 16 or more remaining show both stars and 10 to 15 only the second; 9 or fewer show neither.
  if (remaining >= 16) {
    star2->SetActive(true);
    star3->SetActive(true);
  } else if (remaining >= 10) {
    star2->SetActive(true);
    star3->SetActive(false);
  } else {
    star2->SetActive(false);
    star3->SetActive(false);
  }
  stored.SetInt(prefs::kLevel, SaturatingSum(stored.GetInt(prefs::kLevel), 1));
  const int32_t levelCoins = stored.GetInt(prefs::kLevelCoins);
  stored.SetInt(prefs::kCoins, SaturatingSum(stored.GetInt(prefs::kCoins), levelCoins));
  coinsEarned->text = std::to_string(levelCoins);
  coinsEarned2->text = std::to_string(levelCoins);
  // Compares the number just raised: a win on level 20 stores 21, which becomes 1 here.
  if (stored.GetInt(prefs::kLevel) == kLevelPastTheLast) stored.SetInt(prefs::kLevel, 1);
  levelCompleteSound->SetActive(true);
  levelComplete->SetActive(true);
}

void GameCompleteManager::NextLevel() { LoadGameplay(); }

void GameCompleteManager::RestartLevel() { LoadGameplay(); }

void GameCompleteManager::LoadGameplay() {
  loading->SetActive(true);
  Service<SceneDirector>().RequestLoad("Gameplay");
}

}  // namespace rubble::game
