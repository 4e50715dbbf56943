#pragma once

#include <string>
#include <vector>

#include "platform/animation/AnimationClipRef.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {

class AnimationClip;
class AnimationLibrary;
class AnimationTrack;

/// Plays an animation clip on its object and the objects below it, in game time.
///
/// Every time the animator is enabled on an active object it plays its clip from the start,
/// and the pose at time 0 is set at once. Each frame it moves on by the frame's game time times
/// `speed`, so a paused game (time scale 0) holds the pose. Disabling the animator, or
/// deactivating its object, freezes the pose where it is. A looping clip plays on for ever; at
/// the end of any other clip its last pose is set once and then left alone.
///
/// Each track's target is looked up by its path once, when the clip is first played; a target
/// that is not there (or is destroyed later) is logged once and its track skipped. A change of
/// `clip` takes effect at the next enable or Play().
class Animator final : public Component {
  RUBBLE_COMPONENT(Animator)
public:
  /// Plays the clip from the start; ignored unless IsActiveAndEnabled().
  void Play();
  /// Whether the clip is playing: enabled on an active object, with a clip that loops or has
  /// not reached its end.
  bool IsPlaying() const;
  /// Seconds of play within the clip (wrapped for a looping clip).
  float Time() const { return time_; }

  void Awake() override;
  void OnEnable() override;
  void Update() override;

  /// The clip to play.
  AnimationClipRef clip;
  /// How fast the clip plays: 1 as made, 2 twice as fast, 0 held; below 0 a looping clip plays
  /// backwards and any other stays at its start.
  float speed = 1;

private:
  // What one track moves: resolved once per clip.
  struct Binding {
    const AnimationTrack* track = nullptr;
    Ref<SceneObject> target;
    bool reported = false;  // the missing target has been logged
  };

  // Looks the clip up (again when its name changed) and resolves the tracks' targets.
  void Bind();
  // Sets the pose of clip time `time` on every target that is there.
  void Apply(float time);
  bool HasEnded() const;

  AnimationLibrary* library_ = nullptr;
  const AnimationClip* playing_ = nullptr;
  std::string boundName_;
  bool bound_ = false;
  std::vector<Binding> bindings_;
  float time_ = 0;  // registered as run-time state, so dumps show it
};

}  // namespace rubble
