#pragma once

#include <algorithm>

namespace rubble {

/// The game's sound as a whole: the master volume every source is played at.
class AudioSystem {
public:
  /// The master volume, from 0 (silent) to 1.
  float MasterVolume() const { return masterVolume_; }
  void SetMasterVolume(float volume) { masterVolume_ = std::clamp(volume, 0.0f, 1.0f); }

private:
  float masterVolume_ = 1;
};

}  // namespace rubble
