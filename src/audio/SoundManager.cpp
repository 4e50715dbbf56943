/*
 * Plays the game's sound effects, giving each effect a parameterless method that is also
 * registered by name as an operation. Start publishes the object in instance and looks up the
 * audio source on its owner; after that, every one-shot effect goes through PlayOnce with its own
 * clip field. The laser takes another path: a separate object is switched on and off, so it needs
 * a matching stop call.
 */
#include "audio/SoundManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/FieldTypes.h"
#include "platform/core/SceneObject.h"

namespace rubble::game {

RUBBLE_REGISTER(SoundManager, type) {
  // Marked Runtime because Start fills it. The laser source below has no such mark and Start
  // leaves it alone, so it must be set before StartLazer or StopLazer runs.
  type.Field("_audioSource", &SoundManager::_audioSource, FieldUse::Runtime)
      .Field("_lazerAudioSource", &SoundManager::_lazerAudioSource)
      .Field("buildingSmash1", &SoundManager::buildingSmash1)
      .Field("buildingSmash2", &SoundManager::buildingSmash2)
      .Field("buildingSmash3", &SoundManager::buildingSmash3)
      .Field("buildingSmash4", &SoundManager::buildingSmash4)
      .Field("rocketLaunch", &SoundManager::rocketLaunch)
      .Field("fireworks", &SoundManager::fireworks)
      .Field("nuke", &SoundManager::nuke)
      .Field("ufoWarp", &SoundManager::ufoWarp)
      .Field("ufo", &SoundManager::ufo)
      .Field("planeSimple", &SoundManager::planeSimple)
      .Field("planeA10", &SoundManager::planeA10)
      .Field("alarm", &SoundManager::alarm)
      .Field("antimatter", &SoundManager::antimatter)
      .Field("blackHole", &SoundManager::blackHole)
      .Field("magnet", &SoundManager::magnet)
      .Field("click", &SoundManager::click)
      .Field("lightning", &SoundManager::lightning)
      .Op("BuildingSmash1", &SoundManager::BuildingSmash1)
      .Op("Lightning", &SoundManager::Lightning)
      .Op("BuildingSmash2", &SoundManager::BuildingSmash2)
      .Op("BuildingSmash3", &SoundManager::BuildingSmash3)
      .Op("BuildingSmash4", &SoundManager::BuildingSmash4)
      .Op("RocketLaunch", &SoundManager::RocketLaunch)
      .Op("FireWorks", &SoundManager::FireWorks)
      .Op("Nuke", &SoundManager::Nuke)
      .Op("UFOWarp", &SoundManager::UFOWarp)
      .Op("UFO", &SoundManager::UFO)
      .Op("PlaneSimple", &SoundManager::PlaneSimple)
      .Op("PlaneA10", &SoundManager::PlaneA10)
      .Op("Click", &SoundManager::Click)
      .Op("Animatter", &SoundManager::Animatter)
      .Op("StartLazer", &SoundManager::StartLazer)
      .Op("StopLazer", &SoundManager::StopLazer)
      .Op("BlackHole", &SoundManager::BlackHole)
      .Op("Magnet", &SoundManager::Magnet)
      .Op("Alarm", &SoundManager::Alarm);
}

void SoundManager::Start() {
  // The assignment is unconditional, so when several of these start, instance names the last one.
  instance = this;
  _audioSource = Owner().GetComponent<AudioSource>();
}

// Relies on Start having stored the audio source, so no effect may be played before then. All
// one-shot effects share that single source and differ only in the clip passed.
void SoundManager::PlayOnce(const AudioClipRef& clip) { _audioSource->PlayOneShot(clip); }

void SoundManager::BuildingSmash1() { PlayOnce(buildingSmash1); }
void SoundManager::Lightning() { PlayOnce(lightning); }
void SoundManager::BuildingSmash2() { PlayOnce(buildingSmash2); }
void SoundManager::BuildingSmash3() { PlayOnce(buildingSmash3); }
void SoundManager::BuildingSmash4() { PlayOnce(buildingSmash4); }
void SoundManager::RocketLaunch() { PlayOnce(rocketLaunch); }
void SoundManager::FireWorks() { PlayOnce(fireworks); }
void SoundManager::Nuke() { PlayOnce(nuke); }
void SoundManager::UFOWarp() { PlayOnce(ufoWarp); }
void SoundManager::UFO() { PlayOnce(ufo); }
void SoundManager::PlaneSimple() { PlayOnce(planeSimple); }
void SoundManager::PlaneA10() { PlayOnce(planeA10); }
void SoundManager::Click() { PlayOnce(click); }
// Registered as "Animatter" while its clip field is "antimatter"; a lookup by name must use each
// spelling exactly.
void SoundManager::Animatter() { PlayOnce(antimatter); }
// Sets a state instead of playing a clip: the laser object stays active until StopLazer, and a
// repeated call just sets the same state again.
void SoundManager::StartLazer() { _lazerAudioSource->SetActive(true); }
void SoundManager::StopLazer() { _lazerAudioSource->SetActive(false); }
void SoundManager::BlackHole() { PlayOnce(blackHole); }
void SoundManager::Magnet() { PlayOnce(magnet); }
void SoundManager::Alarm() { PlayOnce(alarm); }

}  // namespace rubble::game
