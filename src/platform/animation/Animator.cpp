/*
 * Moves scene objects along the tracks of a clip. Enabling the animator or calling Play rewinds,
 * binds the tracks to their targets and sets the first pose; Update then advances the time and
 * applies the new pose until the clip ends. Bind keeps its result by clip name, so a replay of the
 * same clip does no lookups.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationClip.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/core/DebugLog.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/GameClock.h"
#include "platform/core/SceneObject.h"

namespace rubble {

RUBBLE_REGISTER(Animator, type) {
  type.Field("clip", &Animator::clip)
      .Field("speed", &Animator::speed)
      .Field("time", &Animator::time_, FieldUse::Runtime)
      .Op("Play", &Animator::Play);
}

void Animator::Awake() { library_ = &Service<AnimationLibrary>(); }

void Animator::OnEnable() { Play(); }

void Animator::Play() {
  if (!IsActiveAndEnabled()) return;
  time_ = 0;
  Bind();
  if (playing_) Apply(playing_->ClipTime(0));
}

bool Animator::IsPlaying() const { return IsActiveAndEnabled() && playing_ && !HasEnded(); }

// Reads playing_ unchecked, so callers test it first. With a negative speed a clip that does not
// loop has ended at once, as Play starts it at 0.
bool Animator::HasEnded() const {
  if (playing_->loop) return false;
  return speed < 0 ? time_ <= 0 : time_ >= playing_->length;
}

void Animator::Update() {
  if (!playing_) return;
  // A frame of 0.02 seconds at speed 2 moves the clip on by 0.04.
  const float step = Clock().FrameTime() * speed;
  // Once a clip has ended its last pose is left alone, so other code may move the objects on.
  if (step == 0 || HasEnded()) return;
  time_ = playing_->ClipTime(time_ + step);
  Apply(time_);
}

void Animator::Bind() {
  // A clip that was not found is remembered too, and is not asked for again until the name
  // changes.
  if (bound_ && boundName_ == clip.Name()) return;
  bound_ = true;
  boundName_ = clip.Name();
  bindings_.clear();
  playing_ = library_ ? library_->Find(clip.Name()) : nullptr;
  if (!playing_) return;
  bindings_.reserve(playing_->tracks.size());
  for (const AnimationTrack& track : playing_->tracks) {
    Transform* found = OwnerTransform().Find(track.path);
    // A missing target is kept as an empty reference, so that Apply can report it and skip the
    // track.
    bindings_.push_back({&track, found ? Ref<SceneObject>(found->Owner()) : Ref<SceneObject>()});
  }
}

void Animator::Apply(float time) {
  // By index: switching an object on or off runs callbacks, which may even play this animator
  // again with another clip.
  for (std::size_t i = 0; i < bindings_.size(); ++i) {
    // Refers to the track inside the library's clip, not to the binding, because a callback that
    // plays another clip clears bindings_.
    const AnimationTrack& track = *bindings_[i].track;
    SceneObject* target = bindings_[i].target.Get();
    if (!target) {
      if (!bindings_[i].reported)
        Log().Error("Animator on \"" + Owner().Path() + "\": the clip \"" + boundName_ + "\" animates \"" +
                    track.path + "\", which is not there; that track is skipped");
      bindings_[i].reported = true;
      continue;
    }
    Transform& transform = target->transform;
    // Only changes are written, so a still track does not mark its object moved every frame.
    switch (track.property) {
      case AnimatedProperty::Position:
        if (const glm::vec3 position = track.VectorAt(time); position != transform.LocalPosition())
          transform.SetLocalPosition(position);
        break;
      case AnimatedProperty::Rotation:
        if (const glm::quat rotation = track.RotationAt(time); rotation != transform.LocalRotation())
          transform.SetLocalRotation(rotation);
        break;
      case AnimatedProperty::Scale:
        if (const glm::vec3 scale = track.VectorAt(time); scale != transform.LocalScale()) transform.SetLocalScale(scale);
        break;
      case AnimatedProperty::Active:
        if (const bool active = track.ActiveAt(time); active != target->IsActiveSelf()) target->SetActive(active);
        break;
    }
  }
}

}  // namespace rubble
