#pragma once

#include <istream>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/AdOverlayPainter.h"
#include "platform/app/AppShell.h"
#include "platform/app/ScriptRunner.h"
#include "platform/player/SdlWindow.h"
#include "platform/render/FrameView.h"

namespace rubble {

class Engine;
class SdlAudioBackend;

namespace gl {
class GlRenderer;
class ParticleRenderer;
class UiRenderer;
}

/// The game as a person meets it: a window (a phone's screen), the lit 3D scene with the user
/// interface drawn over it, and sound. The same engine runs here as headless; only the
/// backends differ: SDL's events feed the engine's pointer, the app shell opens the browser
/// and keeps the screen on, SDL_mixer plays the audio sources, OpenGL draws (the ads' banner and
/// full-screen overlays over the user interface). Losing focus or being minimised sends the app
/// to the background; getting focus back or being restored brings it to the foreground.
class WindowedPlayer final : public FrameDriver, public AppObserver {
public:
  explicit WindowedPlayer(Engine& engine);
  ~WindowedPlayer() override;

  /// Opens the window, the renderer and the sound device; false when there is no display.
  /// A missing sound device only leaves the game silent.
  bool Open(const WindowSettings& settings);

  /// Plays in real time until the app quits. With `screenshot`, writes the frame shown after
  /// `afterSeconds` to that PNG and quits.
  int Play(const std::optional<std::string>& screenshot, double afterSeconds);
  /// Plays the script of `commands` with `runner` (made with this player as its frame driver)
  /// and returns its exit code. On the web the page runs one command a browser frame and the
  /// app quits at the end of the script, which the runner writes as its last line.
  int PlayScript(ScriptRunner& runner, std::istream& commands);

  // FrameDriver: one frame of a script, at the script's fixed frame time.
  void RunFrame(double seconds) override;
  bool Screenshot(const std::string& file, std::string& error) override;

  // AppObserver.
  void OnOpenUrl(const std::string& url) override;
  void OnSleepTimeout(int timeout) override;

private:
  void PumpEvents();
  void Draw();
  // Draws the scene, its particles and the user interface into the back buffer.
  void Render();

  Engine& engine_;
  SdlWindow window_;
  std::unique_ptr<gl::GlRenderer> renderer_;
  std::unique_ptr<gl::ParticleRenderer> particles_;
  std::unique_ptr<gl::UiRenderer> ui_;
  std::unique_ptr<SdlAudioBackend> audio_;
  ads::AdOverlayPainter adsOverlay_;
  FrameGatherer gatherer_;
  FrameView frame_;
  bool showMeter_ = false;
  bool opened_ = false;
};

}  // namespace rubble
