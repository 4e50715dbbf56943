#pragma once

#include "platform/core/ContentName.h"

namespace rubble {

struct AudioClipKind {
  static constexpr const char* kWhat = "an audio clip";
  static constexpr const char* kField = "audioClip";
};

/// An audio clip of the content by name ("explosion", "click"); the sound backend loads it
/// when it first plays. An empty one names no clip and plays nothing.
using AudioClipRef = ContentName<AudioClipKind>;

}  // namespace rubble
