/*
 * Maps the debris level to the integer in the prefs store and back. The two numberings differ: Low
 * is 0 in the enum but stored as 1, and Medium is 1 but stored as 0, so a plain cast would swap
 * them.
 */
#include "flow/DebrisLevel.h"

#include "flow/PrefsKeys.h"
#include "platform/prefs/PrefsStore.h"

namespace rubble::game {
namespace {

// The stored values (see prefs::kDebris): a missing key reads 0, which must mean medium.
constexpr int32_t kStoredMedium = 0;
constexpr int32_t kStoredLow = 1;
constexpr int32_t kStoredHigh = 2;

}  // namespace

DebrisLevel StoredDebrisLevel(const PrefsStore& stored) {
  switch (stored.GetInt(prefs::kDebris)) {
    case kStoredLow: return DebrisLevel::Low;
    case kStoredHigh: return DebrisLevel::High;
    default: return DebrisLevel::Medium;
  }
}

void StoreDebrisLevel(PrefsStore& stored, DebrisLevel level) {
  switch (level) {
    case DebrisLevel::Low: stored.SetInt(prefs::kDebris, kStoredLow); return;
    case DebrisLevel::High: stored.SetInt(prefs::kDebris, kStoredHigh); return;
    case DebrisLevel::Medium: stored.SetInt(prefs::kDebris, kStoredMedium); return;
  }
  // Reached only by a number cast to the enum that names none of its levels.
  stored.SetInt(prefs::kDebris, kStoredMedium);
}

}  // namespace rubble::game
