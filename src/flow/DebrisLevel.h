#pragma once

#include <cstdint>

namespace rubble {
class PrefsStore;
}  // namespace rubble

namespace rubble::game {

/// How many pieces a structure breaks into, from few to many; the number is the level's
/// place in that order (the pause screen's buttons pass it), not what is stored.
enum class DebrisLevel : int32_t { Low = 0, Medium = 1, High = 2 };

/// The stored debris level; medium when none was stored or the stored value is unknown.
DebrisLevel StoredDebrisLevel(const PrefsStore& stored);
/// Stores `level` for the structures that break from now on.
void StoreDebrisLevel(PrefsStore& stored, DebrisLevel level);

}  // namespace rubble::game
