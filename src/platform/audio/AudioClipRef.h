#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/FieldTypes.h"

namespace rubble {

/// An audio clip of the content, named by a plain content name ("explosion", "sfx/click").
/// Clips are synthesised by a content tool, so for now a clip is just its name; an empty
/// reference names no clip and plays nothing.
class AudioClipRef {
public:
  /// No clip.
  AudioClipRef() = default;
  /// The clip `name` ("" for no clip); throws std::invalid_argument for a name that is not a plain content name.
  explicit AudioClipRef(std::string name);

  /// The clip's name, "" for no clip.
  const std::string& Name() const { return name_; }
  /// Whether no clip is named.
  bool IsEmpty() const { return name_.empty(); }

  /// Same clip name.
  friend bool operator==(const AudioClipRef&, const AudioClipRef&) = default;

private:
  std::string name_;
};

namespace fieldjson {
/// A clip from content: a plain content name, or null or "" for no clip.
AudioClipRef ToAudioClip(const nlohmann::json& value);
/// A clip as dumps show it: its name, or null for no clip.
nlohmann::json FromAudioClip(const AudioClipRef& clip);
}  // namespace fieldjson

template <>
struct FieldTraits<AudioClipRef> {
  static const FieldCodec& Codec() {
    static const ValueCodec<AudioClipRef, &fieldjson::ToAudioClip, &fieldjson::FromAudioClip> codec("audioClip");
    return codec;
  }
};

}  // namespace rubble
