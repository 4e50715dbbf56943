#include "platform/audio/AudioClipRef.h"

#include <stdexcept>

#include "platform/scene/ContentLibrary.h"

namespace rubble {

AudioClipRef::AudioClipRef(std::string name) : name_(std::move(name)) {
  // The clip files will be read from below the content root, so a name must not reach outside it.
  if (!name_.empty() && !IsSafeContentName(name_))
    throw std::invalid_argument("bad audio clip name \"" + name_ + "\"");
}

namespace fieldjson {

AudioClipRef ToAudioClip(const nlohmann::json& value) {
  if (value.is_null()) return {};
  if (!value.is_string()) throw FieldError("expected an audio clip name, got " + JsonKind(value));
  const std::string name = value.get<std::string>();
  if (!name.empty() && !IsSafeContentName(name)) throw FieldError("bad audio clip name " + value.dump());
  return AudioClipRef(name);
}

nlohmann::json FromAudioClip(const AudioClipRef& clip) {
  if (clip.IsEmpty()) return nullptr;
  return clip.Name();
}

}  // namespace fieldjson
}  // namespace rubble
