/*
 * Runs the engine in a real window: SDL's queued events become engine input and app state, the
 * engine advances by the time passed, and the world is gathered into one reused frame view, drawn
 * and shown. On a desktop a loop here sets the pace, while on the web the browser calls back for
 * each frame. Open has to succeed before a frame is run, because drawing uses the scene renderer
 * without checking for it; particles and user interface may be absent. The engine must outlive the
 * player, which registers with it as an observer.
 */
#include "platform/player/WindowedPlayer.h"

#include <SDL2/SDL.h>

#include "platform/app/Engine.h"
#include "platform/player/Screenshot.h"
#include "platform/player/SdlAudioBackend.h"
#include "platform/render/gl/GlRenderer.h"
#include "platform/render/gl/ParticleRenderer.h"
#include "platform/render/gl/UiRenderer.h"
#include "platform/web/WebPage.h"

namespace rubble {

WindowedPlayer::WindowedPlayer(Engine& engine) : engine_(engine), adsOverlay_(engine.Ads()) {
  engine_.App().AddObserver(*this);
}

WindowedPlayer::~WindowedPlayer() {
  engine_.App().RemoveObserver(*this);
  // The engine is given a bare pointer to the backend, so that pointer is cleared before audio_ is
  // destroyed.
  if (audio_) engine_.Audio().SetBackend(nullptr);
  ui_.reset();
  particles_.reset();  // before the window takes its GL context away
  renderer_.reset();
}

bool WindowedPlayer::Open(const WindowSettings& settings) {
#ifdef __EMSCRIPTEN__
  // A page is closed by the person, not quit from inside.
  engine_.App().SetQuittable(false);
#endif
  if (!window_.Open(settings, engine_.Log())) return false;
  renderer_ = std::make_unique<gl::GlRenderer>(window_.Gl());
  if (!renderer_->Init(engine_.Log(), &engine_.Sprites())) return false;
  particles_ = std::make_unique<gl::ParticleRenderer>(window_.Gl());
  if (!particles_->Init(engine_.Log())) particles_.reset();  // the scene still draws, without particles
  ui_ = std::make_unique<gl::UiRenderer>(window_.Gl(), engine_.GetWorld(), engine_.Settings().fontFile);
  if (!ui_->Init(engine_.Log())) ui_.reset();  // the same without the user interface
  if (ui_) ui_->SetOverlay(&adsOverlay_);
  // The recorder goes on hearing every sound, for scripts that drive the window.
  audio_ = std::make_unique<SdlAudioBackend>(engine_.Log(), RUBBLE_GENERATED_DIR "/sounds", &engine_.Audio().Recorder());
  audio_->Open();
  engine_.Audio().SetBackend(audio_.get());
  const glm::ivec2 drawable = window_.DrawableSize();
  engine_.GetScreen().SetSize(drawable.x, drawable.y);
  engine_.Log().Info("WINDOW: " + window_.Description());
  // Set last, so Screenshot refuses to draw until the window and the scene renderer both exist.
  opened_ = true;
  return true;
}

void WindowedPlayer::PumpEvents() {
  PointerInput& input = engine_.Input();
  AppShell& app = engine_.App();
  // A window of 1280 by 720 points with 2560 by 1440 pixels gives a factor of 2, so a click at
  // (100, 50) reaches the engine as (200, 100). A size of zero falls back to a factor of 1 rather
  // than being divided by.
  const glm::ivec2 drawable = window_.DrawableSize();
  const glm::ivec2 size = window_.Size();
  // Mouse positions come in window points; the engine's screen is in drawable pixels.
  const glm::vec2 toPixels(size.x > 0 ? static_cast<float>(drawable.x) / static_cast<float>(size.x) : 1.0f,
                           size.y > 0 ? static_cast<float>(drawable.y) / static_cast<float>(size.y) : 1.0f);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        app.Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        app.SetForeground(false);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        app.SetForeground(true);
        break;
      case SDL_WINDOWEVENT:
        // The shell passes on only a change, so focus and minimising may both report one.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
          app.SetForeground(false);
        if (event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
          app.SetForeground(true);
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          const glm::ivec2 now = window_.DrawableSize();
          engine_.GetScreen().SetSize(now.x, now.y);
        }
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        // SDL can also report touches as mouse events under this id; the finger cases below handle
        // them, and taking both would queue one touch twice.
        if (event.button.button != SDL_BUTTON_LEFT || event.button.which == SDL_TOUCH_MOUSEID) break;
        const glm::vec2 at = glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)) * toPixels;
        if (event.type == SDL_MOUSEBUTTONDOWN) input.QueueDown(at, PointerInput::kMouse);
        else input.QueueUp(at, PointerInput::kMouse);
        break;
      }
      case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        input.QueueMove(glm::vec2(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)) * toPixels,
                        PointerInput::kMouse);
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so 0.5 across 1080 pixels is 540;
        // toPixels does not apply.
        const glm::vec2 at(event.tfinger.x * static_cast<float>(drawable.x), event.tfinger.y * static_cast<float>(drawable.y));
        // SDL's finger ids have 64 bits. The mask keeps the low 31, so the number fits and is
        // never negative, and a finger keeps it from down to up.
        const auto finger = static_cast<int32_t>(event.tfinger.fingerId & 0x7fffffff);
        if (event.type == SDL_FINGERDOWN) input.QueueDown(at, finger);
        else if (event.type == SDL_FINGERUP) input.QueueUp(at, finger);
        else input.QueueMove(at, finger);
        break;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        // A held key sends repeated presses, which would flip the meter back and forth and queue
        // the fire key again.
        if (event.key.repeat) break;
        if (event.key.keysym.sym == SDLK_LCTRL) input.QueueFireKey(event.type == SDL_KEYDOWN);
        if (event.key.keysym.sym == SDLK_F3 && event.type == SDL_KEYDOWN) showMeter_ = !showMeter_;
        if (event.key.keysym.sym == SDLK_AC_BACK && event.type == SDL_KEYUP) app.Quit();
        break;
      default:
        break;
    }
  }
}

void WindowedPlayer::Render() {
  gatherer_.Gather(engine_.GetWorld(), frame_);
  renderer_->Render(frame_, window_.DrawableSize());
  if (particles_) {
    particles_->Draw(frame_);
    // Added before the user interface draws, since the meter shown there reads the renderer's
    // totals.
    renderer_->AddStats(particles_->Stats());
  }
  if (ui_) ui_->Render(window_.DrawableSize(), showMeter_ ? &renderer_->Stats() : nullptr);
}

void WindowedPlayer::Draw() {
  // Counted here and not in Render, so that redrawing for a screenshot does not count as another
  // frame.
  if (ui_) ui_->CountFrame();
  Render();
  window_.Present();
}

void WindowedPlayer::RunFrame(double seconds) {
  PumpEvents();
  engine_.RunFrame(seconds);
  Draw();
}

bool WindowedPlayer::Screenshot(const std::string& file, std::string& error) {
  if (!opened_) {
    error = "no window";
    return false;
  }
  // The frame shown last is drawn again into the back buffer, which is what can be read.
  Render();
  return WriteScreenshot(window_.Gl(), window_.DrawableSize(), file, error);
}

int WindowedPlayer::Play(const std::optional<std::string>& screenshot, double afterSeconds) {
#ifdef __EMSCRIPTEN__
  // The browser calls the page for each frame it shows; nothing may loop here.
  (void)screenshot;
  (void)afterSeconds;
  WebPage::RunFrames([this](double seconds) {
    RunFrame(seconds);
    return !engine_.App().IsQuitRequested();
  });
  return 0;
#endif
  uint64_t last = SDL_GetPerformanceCounter();
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  double played = 0;
  while (!engine_.App().IsQuitRequested()) {
    const uint64_t now = SDL_GetPerformanceCounter();
    // A counter running at 1,000,000 ticks a second that moved by 16,000 gives a step of 0.016
    // seconds.
    const double seconds = static_cast<double>(now - last) / frequency;
    last = now;
    played += seconds;
    RunFrame(seconds);
    // Checked after the frame has run, so even with a delay of 0 the engine has advanced once
    // before the picture.
    if (screenshot && played >= afterSeconds) {
      std::string error;
      if (!Screenshot(*screenshot, error)) {
        engine_.Log().Error("Screenshot " + *screenshot + ": " + error);
        return 1;
      }
      engine_.Log().Info("Screenshot written to " + *screenshot);
      return 0;
    }
  }
  return 0;
}

int WindowedPlayer::PlayScript(ScriptRunner& runner, std::istream& commands) {
#ifdef __EMSCRIPTEN__
  // The runner and the stream are captured by reference, so both must live as long as the page
  // calls back.
  WebPage::RunFrames([this, &runner, &commands](double) {
    if (runner.Next(commands)) return true;
    // The end of the script quits, so that its last line says the run is over.
    if (!engine_.App().IsQuitRequested()) engine_.App().Quit();
    return false;
  });
  return 0;
#else
  return runner.Run(commands);
#endif
}

void WindowedPlayer::OnOpenUrl(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) engine_.Log().Error("Cannot open " + url + ": " + SDL_GetError());
}

void WindowedPlayer::OnSleepTimeout(int timeout) {
  // SDL can only turn the screen saver on or off, so any other timeout just gives the screen back
  // to the system's own setting.
  if (timeout == AppShell::kNeverSleep) SDL_DisableScreenSaver();
  else SDL_EnableScreenSaver();
}

}  // namespace rubble
