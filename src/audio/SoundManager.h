#pragma once

#include "platform/audio/AudioClipRef.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace rubble {
class AudioSource;
}

namespace rubble::game {

/// Plays the game's sound effects. Every effect is a one-shot on the audio source of the
/// manager's own object, so effects overlap freely and none cuts off another. The laser's hum
/// is the one continuous sound: it belongs to a separate object whose looping source plays
/// while that object is active.
class SoundManager final : public Behaviour {
  RUBBLE_COMPONENT(SoundManager)
public:
  /// The manager callers play through: the most recent one to start. Empty until the first
  /// manager starts; after its scene unloads it names nothing until the next one starts.
  static inline Ref<SoundManager> instance;

  /// Takes over `instance` and finds the audio source of its own object.
  void Start() override;

  // Each effect plays its clip once, layered over whatever already plays.

  /// A struck structure of the first kind.
  void BuildingSmash1();
  /// A lightning strike.
  void Lightning();
  /// A struck structure of the second kind.
  void BuildingSmash2();
  /// A struck structure of the third kind.
  void BuildingSmash3();
  /// A struck structure of the fourth kind.
  void BuildingSmash4();
  /// A rocket launch.
  void RocketLaunch();
  /// Fireworks.
  void FireWorks();
  /// The nuclear blast.
  void Nuke();
  /// The UFO's warp.
  void UFOWarp();
  /// The UFO arriving.
  void UFO();
  /// The bomber.
  void PlaneSimple();
  /// The strafing attack plane.
  void PlaneA10();
  /// A button of the user interface.
  void Click();
  /// Antimatter.
  void Animatter();
  /// Starts the laser's hum by activating its object; already active, nothing changes.
  void StartLazer();
  /// Silences the hum by deactivating its object; already inactive, nothing changes.
  void StopLazer();
  /// The black hole.
  void BlackHole();
  /// The magnet.
  void Magnet();
  /// The alarm.
  void Alarm();

  /// The object whose own looping audio source plays the laser's hum while it is active.
  Ref<SceneObject> _lazerAudioSource;
  /// The smash of the first kind of structure. Every clip may be left empty, and then plays nothing.
  AudioClipRef buildingSmash1;
  /// The smash of the second kind of structure.
  AudioClipRef buildingSmash2;
  /// The smash of the third kind of structure.
  AudioClipRef buildingSmash3;
  /// The smash of the fourth kind of structure.
  AudioClipRef buildingSmash4;
  /// The rocket launch.
  AudioClipRef rocketLaunch;
  /// The fireworks.
  AudioClipRef fireworks;
  /// The nuclear blast.
  AudioClipRef nuke;
  /// The UFO's warp.
  AudioClipRef ufoWarp;
  /// The UFO of attack 8.
  AudioClipRef ufo;
  /// The plane of attack 7.
  AudioClipRef planeSimple;
  /// The plane of attack 6.
  AudioClipRef planeA10;
  /// The alarm.
  AudioClipRef alarm;
  /// The antimatter effect.
  AudioClipRef antimatter;
  /// The black hole.
  AudioClipRef blackHole;
  /// The magnet.
  AudioClipRef magnet;
  /// The click of a button.
  AudioClipRef click;
  /// The lightning strike.
  AudioClipRef lightning;

private:
  void PlayOnce(const AudioClipRef& clip);

  Ref<AudioSource> _audioSource;
};

}  // namespace rubble::game
