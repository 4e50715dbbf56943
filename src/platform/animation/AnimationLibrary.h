#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/animation/AnimationClip.h"

namespace rubble {

class ContentLibrary;
class DebugLog;

/// The animation clips of the content by name, read from `animations/<name>.json` on first use
/// and kept. A clip that is missing or has an error is logged once, naming the file and the
/// field, and then stays missing.
///
/// A clip file, version 1:
///
///     {"format": "rubble-animation", "version": 1,
///      "loop": false,                    // optional: start over at the end (default false)
///      "length": 2.0,                    // optional: seconds (default: the last key's time)
///      "tracks": [
///        {"path": "Arm/Tip",             // optional: a descendant by child names, "" (the
///                                        // default) for the animator's own object
///         "property": "position",        // "position", "rotation", "scale" or "active"
///         "interpolation": "linear",     // optional: "linear" (default), "step" or "curve"
///         "keys": [[0, 0, 0, 0], [1, 0, 2, 0]]}]}
///
/// A key is [time, x, y, z]: local position, local rotation in Euler degrees (as a scene's
/// "euler"), or local scale; or [time, true|false] for an active flag, which always steps.
/// Times are seconds from 0, strictly increasing within a track. Each rotation key is reached
/// the short way round from the one before, so a full turn needs at least three stretches.
class AnimationLibrary {
public:
  AnimationLibrary(const ContentLibrary& content, DebugLog& log);

  /// The clip `name`, or nullptr when it is empty, missing or has an error.
  const AnimationClip* Find(std::string_view name);

  /// Reads a clip document; throws ContentError naming `file` and the field at fault.
  static AnimationClip Parse(const nlohmann::json& document, const std::string& name, const std::string& file);

private:
  const ContentLibrary& content_;
  DebugLog& log_;
  std::map<std::string, std::unique_ptr<AnimationClip>, std::less<>> loaded_;
  std::set<std::string, std::less<>> failed_;
};

}  // namespace rubble
