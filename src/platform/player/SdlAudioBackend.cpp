/*
 * Sends sounds to SDL_mixer channels and, whether or not a device is open, passes playback calls
 * on to an optional second backend first. Until Open succeeds, nothing reaches the mixer. A play
 * request looks its clip up in a cache that loads on first use, takes an idle channel, sets that
 * channel's volume and then starts it. Loops are also entered in a list from id to channel,
 * through which later stop and volume calls find them.
 */
#include "platform/player/SdlAudioBackend.h"

#include <algorithm>
#include <cmath>

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include "platform/audio/AudioClipRef.h"
#include "platform/core/DebugLog.h"

namespace rubble {
namespace {

// Maps 0 to 1 onto the mixer's 0 to 128: 0.5 gives 64, and anything above 1 counts as 1. The
// negated test also sends NaN to 0.
int MixVolume(float volume) {
  if (!(volume > 0)) return 0;
  return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlAudioBackend::SdlAudioBackend(DebugLog& log, std::filesystem::path folder, AudioBackend* echo)
    : log_(log), folder_(std::move(folder)), echo_(echo) {}

SdlAudioBackend::~SdlAudioBackend() {
  if (!open_) return;
  // Nothing may still play a chunk when it is freed.
  Mix_HaltChannel(-1);
  // Clips that failed to load are stored as null; the others are freed while the mixer is still
  // open.
  for (auto& [name, chunk] : clips_)
    if (chunk) Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioBackend::Open() {
  if (open_) return true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log_.Warning(std::string("SOUND: no sound device (") + SDL_GetError() + "); the game plays silent");
    return false;
  }
  // A device that prefers another rate keeps it: clips are converted once as they load, not while they play.
  if (Mix_OpenAudioDevice(44100, AUDIO_S16SYS, 2, 512, nullptr, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE) != 0) {
    log_.Warning(std::string("SOUND: no sound device (") + Mix_GetError() + "); the game plays silent");
    // Undone here because the destructor returns early when open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  channels_ = Mix_AllocateChannels(kStartChannels);
  Mix_MasterVolume(MixVolume(masterVolume_));
  int frequency = 0;
  Uint16 format = 0;
  int outputs = 0;
  Mix_QuerySpec(&frequency, &format, &outputs);
  log_.Info("SOUND: " + std::string(SDL_GetCurrentAudioDriver()) + ", " + std::to_string(frequency) + " Hz, " +
            std::to_string(outputs) + " channels");
  open_ = true;
  return true;
}

Mix_Chunk* SdlAudioBackend::Clip(const std::string& name) {
  const auto found = clips_.find(name);
  if (found != clips_.end()) return found->second;
  const std::filesystem::path file = folder_ / (name + ".wav");
  Mix_Chunk* chunk = Mix_LoadWAV(file.string().c_str());
  // Kept even when missing, so a clip that is not there is reported once, not at every play.
  if (!chunk) log_.Error("SOUND: cannot read the clip \"" + name + "\" (" + file.string() + "): " + Mix_GetError());
  clips_.emplace(name, chunk);
  return chunk;
}

// Returns an idle channel, growing the set when all are busy: with 16 playing it asks for 32 and
// hands out channel 16, the first new one. At the limit, or if the mixer adds none, it returns -1.
int SdlAudioBackend::FreeChannel() {
  for (int channel = 0; channel < channels_; ++channel)
    if (!Mix_Playing(channel)) return channel;
  if (channels_ >= kMaxChannels) return -1;
  const int first = channels_;
  channels_ = Mix_AllocateChannels(std::min(channels_ * 2, kMaxChannels));
  return channels_ > first ? first : -1;
}

void SdlAudioBackend::PlayOneShot(const AudioClipRef& clip, float volume) {
  if (echo_) echo_->PlayOneShot(clip, volume);
  if (!open_ || clip.IsEmpty()) return;
  Mix_Chunk* chunk = Clip(clip.Name());
  if (!chunk) return;
  const int channel = FreeChannel();
  if (channel < 0) {
    if (!warnedBusy_) log_.Warning("SOUND: all " + std::to_string(channels_) + " channels are busy; sounds are dropped");
    // Not reset afterwards, so a long burst of dropped one-shots logs a single line.
    warnedBusy_ = true;
    return;
  }
  // The channel is silent until played, so its volume is set before anything of it is heard.
  Mix_Volume(channel, MixVolume(volume));
  if (Mix_PlayChannel(channel, chunk, 0) < 0) log_.Error("SOUND: cannot play \"" + clip.Name() + "\": " + Mix_GetError());
}

void SdlAudioBackend::StartLoop(AudioLoopId id, const AudioClipRef& clip, float volume) {
  if (echo_) echo_->StartLoop(id, clip, volume);
  if (!open_ || clip.IsEmpty()) return;
  Mix_Chunk* chunk = Clip(clip.Name());
  if (!chunk) return;
  const int channel = FreeChannel();
  if (channel < 0) {
    log_.Warning("SOUND: all " + std::to_string(channels_) + " channels are busy; the loop \"" + clip.Name() +
                 "\" does not play");
    return;
  }
  Mix_Volume(channel, MixVolume(volume));
  // The -1 repeats the clip without end, so the channel stays busy and FreeChannel passes over it
  // until the loop is halted.
  if (Mix_PlayChannel(channel, chunk, -1) < 0) {
    log_.Error("SOUND: cannot play \"" + clip.Name() + "\": " + Mix_GetError());
    return;
  }
  loops_.push_back({id, channel});
}

void SdlAudioBackend::StopLoop(AudioLoopId id) {
  if (echo_) echo_->StopLoop(id);
  const auto found = std::find_if(loops_.begin(), loops_.end(), [id](const Loop& loop) { return loop.id == id; });
  if (found == loops_.end()) return;
  Mix_HaltChannel(found->channel);
  loops_.erase(found);
}

void SdlAudioBackend::SetLoopVolume(AudioLoopId id, float volume) {
  if (echo_) echo_->SetLoopVolume(id, volume);
  const int channel = LoopChannel(id);
  if (channel >= 0) Mix_Volume(channel, MixVolume(volume));
}

void SdlAudioBackend::SetMasterVolume(float volume) {
  if (echo_) echo_->SetMasterVolume(volume);
  // Kept while closed too, since Open applies it to the mixer.
  masterVolume_ = volume;
  if (open_) Mix_MasterVolume(MixVolume(volume));
}

// A channel number of -1 asks the mixer for the count over all channels.
int SdlAudioBackend::PlayingCount() const { return open_ ? Mix_Playing(-1) : 0; }

int SdlAudioBackend::LoopChannel(AudioLoopId id) const {
  for (const Loop& loop : loops_)
    if (loop.id == id) return loop.channel;
  return -1;
}

}  // namespace rubble
