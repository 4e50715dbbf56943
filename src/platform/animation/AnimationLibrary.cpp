/*
 * Turns clip documents into AnimationClip objects and remembers the outcome of each lookup, good
 * or bad. Find answers from its two caches or reads the document and hands it to Parse, which goes
 * down through ReadTrack and ReadKey. Each level extends a location text, such as the file, then
 * tracks[2], then keys[0], so that a ContentError thrown deep down names its exact place. Find
 * catches that error and logs it, while a direct caller of Parse receives it. Tracks come back
 * already prepared for sampling.
 */
#include "platform/animation/AnimationLibrary.h"

#include <cmath>
#include <limits>

#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/Transform.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentKeys.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {

// PropertyName walks this table for its messages, so a property added to the enum without a row
// here would show there as "?".
template <>
struct EnumNames<AnimatedProperty> {
  static constexpr std::pair<AnimatedProperty, const char*> kValues[] = {{AnimatedProperty::Position, "position"},
                                                                         {AnimatedProperty::Rotation, "rotation"},
                                                                         {AnimatedProperty::Scale, "scale"},
                                                                         {AnimatedProperty::Active, "active"}};
};
template <>
struct EnumNames<KeyInterpolation> {
  static constexpr std::pair<KeyInterpolation, const char*> kValues[] = {
      {KeyInterpolation::Linear, "linear"}, {KeyInterpolation::Step, "step"}, {KeyInterpolation::Curve, "curve"}};
};

namespace {

// A number that is finite as the float it is kept as (1e300 is a double but no float).
float Number(const nlohmann::json& value, const std::string& where) {
  // Anything that is not a number becomes NaN, so one test below deals with wrong types and with
  // values out of range.
  const double number = value.is_number() ? value.get<double>() : NAN;
  // The test is a negated <= because a comparison with NaN is false: NaN, infinity and 1e39 (a
  // float ends near 3.4e38) all reach the throw.
  if (!(std::abs(number) <= std::numeric_limits<float>::max()))
    throw ContentError(where + ": expected a finite number, got " + (value.is_number() ? value.dump() : JsonKind(value)));
  return static_cast<float>(number);
}

// Walks the path name by name and refuses a name of no length. "Arm/Tip" passes: the slash at 3
// moves start to 4, and the rest is not empty. "Arm//Tip" fails because the next slash is at 4,
// right at start, and "Arm/" fails because start has reached the size. The empty path is let
// through first, as it stands for the animator's own object.
bool IsPlainPath(const std::string& path) {
  if (path.empty()) return true;
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = path.find('/', start);
    if ((slash == std::string::npos ? path.size() : slash) == start) return false;  // an empty name
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

const char* PropertyName(AnimatedProperty property) {
  for (const auto& [item, text] : EnumNames<AnimatedProperty>::kValues)
    if (item == property) return text;
  return "?";
}

AnimationKey ReadKey(const nlohmann::json& entry, AnimatedProperty property, const std::string& where) {
  const bool flag = property == AnimatedProperty::Active;
  // The length is checked exactly before any element is read, so the indexing below stays within
  // the array.
  const std::size_t size = flag ? 2 : 4;
  if (!entry.is_array() || entry.size() != size)
    throw ContentError(where + (flag ? ": expected [time, true or false]" : ": expected [time, x, y, z]") + ", got " +
                       entry.dump());
  AnimationKey key;
  key.time = Number(entry[0], where + " time");
  if (key.time < 0) throw ContentError(where + ": the time " + entry[0].dump() + " is before 0");
  if (flag) {
    if (!entry[1].is_boolean()) throw ContentError(where + ": expected true or false, got " + JsonKind(entry[1]));
    // The flag is kept as 1 or 0 in x, which ActiveAt turns back into a bool by comparing with
    // 0.5.
    key.value.x = entry[1].get<bool>() ? 1.0f : 0.0f;
    return key;
  }
  const glm::vec3 vector(Number(entry[1], where + " x"), Number(entry[2], where + " y"), Number(entry[3], where + " z"));
  if (property == AnimatedProperty::Rotation) {
    // Euler angles become a quaternion here, once, so sampling never deals with degrees. The order
    // x, y, z, w is the one ToQuat in AnimationTrack.cpp expects.
    const glm::quat rotation = EulerDegrees(vector);
    key.value = glm::vec4(rotation.x, rotation.y, rotation.z, rotation.w);
  } else {
    // The unused w is 0 in every such key, so its tangent stays 0 as well.
    key.value = glm::vec4(vector, 0);
  }
  return key;
}

// The order of reading matters: the property decides both the default interpolation and the form
// of the keys, so it is read before either.
AnimationTrack ReadTrack(const nlohmann::json& entry, const std::string& where) {
  if (!entry.is_object()) throw ContentError(where + ": expected an object, got " + JsonKind(entry));
  CheckContentKeys(entry, {"path", "property", "interpolation", "keys"}, where);
  AnimationTrack track;
  ReadContentKey(entry, "path", track.path, where);
  if (!IsPlainPath(track.path))
    throw ContentError(where + ": \"path\": \"" + track.path + "\" has an empty name (names are joined by one '/')");
  if (!entry.contains("property")) throw ContentError(where + ": \"property\" is missing");
  ReadContentKey(entry, "property", track.property, where);
  // Set before the read, so an active track that leaves out "interpolation" steps, while one that
  // asks for "linear" or "curve" is refused below.
  if (track.property == AnimatedProperty::Active) track.interpolation = KeyInterpolation::Step;
  ReadContentKey(entry, "interpolation", track.interpolation, where);
  if (track.property == AnimatedProperty::Active && track.interpolation != KeyInterpolation::Step)
    throw ContentError(where + ": \"interpolation\": an active flag can only step");

  const auto keys = entry.find("keys");
  if (keys == entry.end()) throw ContentError(where + ": \"keys\" is missing");
  if (!keys->is_array() || keys->empty()) throw ContentError(where + ": \"keys\" must be a list of at least one key");
  track.keys.reserve(keys->size());
  for (std::size_t i = 0; i < keys->size(); ++i) {
    const std::string at = where + ".keys[" + std::to_string(i) + "]";
    track.keys.push_back(ReadKey((*keys)[i], track.property, at));
    // The times are compared as floats: 1 and 1.00000001 are both kept as 1 and so are refused.
    // Strict order keeps the sampler from dividing by a stretch of zero length.
    if (i > 0 && !(track.keys[i].time > track.keys[i - 1].time))
      throw ContentError(at + ": the time " + (*keys)[i][0].dump() + " is not after the key before's " +
                         (*keys)[i - 1][0].dump() + " (keys go in increasing time)");
  }
  // Must come after the last key, as the signs and tangents of a key depend on its neighbours, and
  // on the property and interpolation read above.
  track.Prepare();
  return track;
}

}  // namespace

AnimationLibrary::AnimationLibrary(const ContentLibrary& content, DebugLog& log) : content_(content), log_(log) {}

AnimationClip AnimationLibrary::Parse(const nlohmann::json& document, const std::string& name, const std::string& file) {
  CheckContentKeys(document, {"format", "version", "loop", "length", "tracks"}, file);
  AnimationClip clip;
  clip.name = name;
  ReadContentKey(document, "loop", clip.loop, file);

  const auto tracks = document.find("tracks");
  if (tracks == document.end()) throw ContentError(file + ": \"tracks\" is missing");
  if (!tracks->is_array()) throw ContentError(file + ": \"tracks\" must be a list, got " + JsonKind(*tracks));
  clip.tracks.reserve(tracks->size());
  // Starting from 0 gives a clip with an empty track list the length 0.
  float end = 0;
  for (std::size_t i = 0; i < tracks->size(); ++i) {
    const std::string where = file + ": tracks[" + std::to_string(i) + "]";
    AnimationTrack track = ReadTrack((*tracks)[i], where);
    // Two tracks of one property would fight over it every frame.
    for (std::size_t j = 0; j < clip.tracks.size(); ++j)
      if (clip.tracks[j].path == track.path && clip.tracks[j].property == track.property)
        throw ContentError(where + ": animates the " + PropertyName(track.property) + " of \"" + track.path +
                           "\" as tracks[" + std::to_string(j) + "] does");
    // Tracks that end at 1.5 and 2 seconds give an end of 2.
    end = std::max(end, track.EndTime());
    clip.tracks.push_back(std::move(track));
  }

  // The last key's time is only the default. A "length" in the document replaces it, whether
  // shorter or longer, and 0 is accepted.
  clip.length = end;
  if (const auto length = document.find("length"); length != document.end()) {
    clip.length = Number(*length, file + ": \"length\"");
    if (clip.length < 0) throw ContentError(file + ": \"length\": " + length->dump() + " is below 0");
  }
  return clip;
}

// Returns a pointer into the cache. Each clip sits in its own heap allocation and no entry is
// removed here, so the pointer stays good while the library lives; Animator relies on this,
// keeping pointers to the clip and to its tracks.
const AnimationClip* AnimationLibrary::Find(std::string_view name) {
  if (const auto found = loaded_.find(name); found != loaded_.end()) return found->second.get();
  // An empty name is a normal "no clip" and is not logged. A name that failed before returns here,
  // which is why its error is logged just once.
  if (name.empty() || failed_.contains(name)) return nullptr;
  const std::string key(name);
  try {
    // Checked before the name becomes part of a file path.
    if (!IsSafeContentName(name)) throw ContentError("bad animation clip name \"" + key + "\"");
    const auto path = content_.Locate("animations/" + key + ".json");
    const nlohmann::json document = content_.ReadDocument(path, "rubble-animation");
    auto clip = std::make_unique<AnimationClip>(Parse(document, key, content_.Describe(path)));
    // Taken before the move below, which leaves `clip` empty; the object itself does not move.
    const AnimationClip* made = clip.get();
    loaded_.emplace(key, std::move(clip));
    return made;
  } catch (const ContentError& error) {
    // Remembered until the library goes away, so correcting the file has no effect on this library
    // once the lookup has failed.
    failed_.insert(key);
    log_.Error("Animation clip \"" + key + "\" cannot be used: " + error.what());
    return nullptr;
  }
}

}  // namespace rubble
