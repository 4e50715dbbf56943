/*
 * Plays the gameplay scene through its buttons and checks how the manager applies stored settings,
 * switches screens, pauses, reloads and leaves. Settings travel through the preferences: a test
 * stores them, entering the scene reads them, and buttons write them back for the next load. A
 * reload is therefore checked in two stages, the stored values and loading screen at once and the
 * new scene some frames later. Pausing acts through the master volume and the time scale, which
 * the tests read directly from the engine.
 */
#include "flow/GameManager.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "flow/FlowFixture.h"
#include "flow/PrefsKeys.h"

namespace rubble::test {
namespace {

using game::GameManager;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace prefs = game::prefs;

/// Waits half a second of game time once its object is active.
class PauseProbe : public Behaviour {
  RUBBLE_COMPONENT(PauseProbe)
public:
  // The wait starts as soon as the component becomes active, so the test's frame count begins when
  // it adds the probe.
  void OnEnable() override { StartRoutine(Wait()); }
  bool done = false;

private:
  Routine Wait() {
    // Counted in game time: 30 frames at 60 a second, and no progress while the time scale is 0.
    co_await WaitForSeconds{0.5f};
    done = true;
  }
};
// No fields or operations are registered; the test reads done directly.
RUBBLE_REGISTER(PauseProbe, type) {}

constexpr const char* kMainMenu = "Canvas/Main Menu";
constexpr const char* kGameplayUi = "Canvas/Gameplay UI";
constexpr const char* kPauseMenu = "Canvas/Pause Menu";
constexpr const char* kSoundOnBtn = "Canvas/Gameplay UI/Sound On";
constexpr const char* kSoundOffBtn = "Canvas/Gameplay UI/Sound Off";

class GameManagerTest : public FlowTest {
protected:
  /// Starts the gameplay scene with the settings stored so far.
  GameManager& Play() {
    Enter("Gameplay");
    return Manager();
  }
  // Looked up on each call and not kept, because a reload replaces the manager.
  GameManager& Manager() const { return *Find("Manager").GetComponent<GameManager>(); }
  /// From the main menu to the gameplay screen and on to the pause screen.
  void PlayAndPause() {
    Play();
    Press("Canvas/Main Menu/Play");
    Press("Canvas/Gameplay UI/Pause");
    // Discards the play button's click, so a test hears just what follows the pause.
    TakeSounds();
  }
  float MasterVolume() { return engine.Audio().MasterVolume(); }
  float TimeScale() { return engine.Clock().TimeScale(); }
};

TEST_F(GameManagerTest, AFreshStartKeepsTheScreenOnResetsVolumeAndTimeAndShowsTheMenuAtNightWithSound) {
  // Both start away from 1, so the values expected below must come from the manager's start-up.
  engine.Audio().SetMasterVolume(0.3f);
  engine.Clock().SetTimeScale(0.25f);
  Play();
  EXPECT_EQ(engine.App().SleepTimeout(), AppShell::kNeverSleep);
  EXPECT_EQ(MasterVolume(), 1);
  EXPECT_EQ(TimeScale(), 1);
  EXPECT_TRUE(Shown(kMainMenu));
  EXPECT_FALSE(Shown(kGameplayUi));
  EXPECT_TRUE(Shown("Night"));
  EXPECT_FALSE(Shown("Day"));
  EXPECT_EQ(engine.Rendering().Sky().Name(), "nightSky");
  EXPECT_TRUE(Shown(kSoundOnBtn));
  EXPECT_FALSE(Shown(kSoundOffBtn));
  EXPECT_THAT(TakeSounds(), IsEmpty()) << "start-up plays no click";
  EXPECT_EQ(Stored(prefs::kDirectPlay), 0);
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(GameManagerTest, TheStoredMapPicksTheDayOrNightEnvironment) {
  // Maps 0, 1, 5 and 6 are night, while 2, 3 and 4 are day, as are 8 and -1. Map 7 changes the sky
  // to the clear one but shows neither environment.
  const struct {
    int32_t map;
    bool day, night;
    const char* sky;
  } cases[] = {
      {0, false, true, "nightSky"}, {1, false, true, "nightSky"},  {5, false, true, "nightSky"},
      {6, false, true, "nightSky"}, {2, true, false, "clearSky"},  {3, true, false, "clearSky"},
      {4, true, false, "clearSky"}, {8, true, false, "clearSky"},  {-1, true, false, "clearSky"},
      {7, false, false, "clearSky"},
  };
  for (const auto& c : cases) {
    engine.Prefs().SetInt(prefs::kMyLevel, c.map);
    Play();
    EXPECT_EQ(Shown("Day"), c.day) << "map " << c.map;
    EXPECT_EQ(Shown("Night"), c.night) << "map " << c.map;
    // The night maps keep the sky the scene was made with.
    EXPECT_EQ(engine.Rendering().Sky().Name(), c.sky) << "map " << c.map;
  }

  // The argument does not choose the map: the stored one does.
  engine.Prefs().SetInt(prefs::kMyLevel, 2);
  // The scene is still the one entered for map 7, with day and night both off. Day coming on shows
  // that the stored 2 was used, as going by the argument 7 would have left both off.
  Manager().SelectLevel(7);
  EXPECT_TRUE(Shown("Day"));
  EXPECT_FALSE(Shown("Night"));
}

TEST_F(GameManagerTest, DirectPlayIsActedOnOnlyWhenExactlyOneAndThenOnlyOnce) {
  // Exactly 1 is used up and reset to 0, while other values are ignored and stay stored as they
  // are.
  const struct {
    int32_t directPlay;
    bool gameplay;
    int32_t storedAfter;
  } cases[] = {{0, false, 0}, {1, true, 0}, {2, false, 2}, {-1, false, -1}};
  for (const auto& c : cases) {
    engine.Prefs().SetInt(prefs::kDirectPlay, c.directPlay);
    Play();
    EXPECT_EQ(Shown(kGameplayUi), c.gameplay) << c.directPlay;
    EXPECT_EQ(Shown(kMainMenu), !c.gameplay) << c.directPlay;
    EXPECT_EQ(Stored(prefs::kDirectPlay), c.storedAfter) << c.directPlay;
  }

  engine.Prefs().SetInt(prefs::kDirectPlay, 1);
  // The first load uses up the flag, so the second finds 0.
  Play();
  Play();
  EXPECT_TRUE(Shown(kMainMenu)) << "the next load after a direct start shows the menu again";
}

TEST_F(GameManagerTest, TheStoredSoundPreferenceSetsTheVolumeAndTheSoundButtons) {
  // Any stored value other than 0 means silence, negative ones included.
  const struct {
    int32_t soundOff;
    float volume;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}, {-3, 0}};
  for (const auto& c : cases) {
    engine.Prefs().SetInt(prefs::kSoundOff, c.soundOff);
    Play();
    EXPECT_EQ(MasterVolume(), c.volume) << c.soundOff;
    EXPECT_EQ(Shown(kSoundOnBtn), c.volume == 1) << c.soundOff;
    EXPECT_EQ(Shown(kSoundOffBtn), c.volume == 0) << c.soundOff;
  }
}

TEST_F(GameManagerTest, TheSoundButtonsClickStoreThePreferenceAndApplyIt) {
  // Starts directly on the gameplay screen, where the sound buttons are.
  engine.Prefs().SetInt(prefs::kDirectPlay, 1);
  Play();

  Press(kSoundOnBtn);  // the button shown while sound is on turns it off
  EXPECT_EQ(Stored(prefs::kSoundOff), 1);
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_FALSE(Shown(kSoundOnBtn));
  EXPECT_TRUE(Shown(kSoundOffBtn));
  EXPECT_THAT(TakeSounds(), ElementsAre("click"));

  Press(kSoundOffBtn);
  EXPECT_EQ(Stored(prefs::kSoundOff), 0);
  EXPECT_EQ(MasterVolume(), 1);
  EXPECT_TRUE(Shown(kSoundOnBtn));
  EXPECT_FALSE(Shown(kSoundOffBtn));
  EXPECT_THAT(TakeSounds(), ElementsAre("click")) << "played, silently, before the sound came back";
}

TEST_F(GameManagerTest, PlayAndBackSwitchBetweenTheMenuAndTheGameplayScreenWithAClick) {
  Play();
  Press("Canvas/Main Menu/Play");
  EXPECT_FALSE(Shown(kMainMenu));
  EXPECT_TRUE(Shown(kGameplayUi));
  Press("Canvas/Gameplay UI/Back");
  EXPECT_TRUE(Shown(kMainMenu));
  EXPECT_FALSE(Shown(kGameplayUi));
  EXPECT_THAT(TakeSounds(), ElementsAre("click", "click"));
}

TEST_F(GameManagerTest, TheReloadsStoreClickShowTheLoadingScreenAndReloadAtTheEndOfTheFrame) {
  // The three buttons differ in the two keys they store: the map, which the restarts leave at 5,
  // and directPlay, which decides whether the new scene opens on the gameplay screen or the menu.
  const struct {
    const char* what;
    bool fromPause;
    const char* button;
    int32_t mapAfter;
    bool gameplayAfter;
  } cases[] = {
      {"map 3 from the menu", false, "Canvas/Main Menu/Map 3", 3, true},
      {"restart from the pause screen", true, "Canvas/Pause Menu/Restart", 5, true},
      {"restart to the menu from the pause screen", true, "Canvas/Pause Menu/Menu", 5, false},
  };
  for (const auto& c : cases) {
    // 5 is a night map and 3 a day map, so Day shown after the reload proves the new map was taken
    // up.
    engine.Prefs().SetInt(prefs::kMyLevel, 5);
    if (c.fromPause) PlayAndPause();
    else Play();
    // The reference becomes empty once its object is destroyed, which is how the test tells the
    // old scene from the reloaded one of the same name.
    const Ref<GameManager> before = &Manager();

    Press(c.button);
    EXPECT_EQ(Stored(prefs::kMyLevel), c.mapAfter) << c.what;
    EXPECT_EQ(Stored(prefs::kDirectPlay), c.gameplayAfter ? 1 : 0) << c.what;
    EXPECT_THAT(TakeSounds(), ElementsAre("click")) << c.what;
    EXPECT_TRUE(Shown("Canvas/Loading")) << c.what;
    // The pause had set volume and time scale to 0, so in the two restart cases the button itself
    // has already brought them back.
    EXPECT_EQ(MasterVolume(), 1) << c.what;
    EXPECT_EQ(TimeScale(), 1) << c.what;
    EXPECT_TRUE(before) << c.what << ": the scene stays until the end of the frame";

    // The load is carried out at the end of this frame; the new scene's behaviours start in the
    // next one.
    Frames(1);
    EXPECT_FALSE(before) << c.what << ": reloaded";
    EXPECT_EQ(engine.Scenes().ActiveScene(), "Gameplay") << c.what;
    Frames(1);
    EXPECT_FALSE(Shown("Canvas/Loading")) << c.what;
    EXPECT_EQ(Shown(kGameplayUi), c.gameplayAfter) << c.what;
    EXPECT_EQ(Shown(kMainMenu), !c.gameplayAfter) << c.what;
    EXPECT_FALSE(Shown(kPauseMenu)) << c.what;
    EXPECT_EQ(Shown("Day"), c.mapAfter == 3) << c.what;
    // The new scene has used up the flag that the button stored.
    EXPECT_EQ(Stored(prefs::kDirectPlay), 0) << c.what;
  }
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

TEST_F(GameManagerTest, PausingFreezesRoutinesAndResumingLetsThemGoOnWhereTheyStopped) {
  Play();
  Press("Canvas/Main Menu/Play");
  PauseProbe& probe = world.CreateObject("Probe").AddComponent<PauseProbe>();
  Frames(15);  // a quarter of a second of the half-second wait

  Press("Canvas/Gameplay UI/Pause");
  EXPECT_TRUE(Shown(kPauseMenu));
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_EQ(TimeScale(), 0);
  const double pausedAt = engine.Clock().ElapsedTime();
  // Two seconds of frames, four times the probe's whole wait, would finish it if time were
  // running.
  Frames(120);
  EXPECT_FALSE(probe.done);
  EXPECT_EQ(engine.Clock().ElapsedTime(), pausedAt);

  Press("Canvas/Pause Menu/Resume");
  EXPECT_FALSE(Shown(kPauseMenu));
  EXPECT_EQ(MasterVolume(), 1);
  EXPECT_EQ(TimeScale(), 1);
  // The remaining quarter of a second is 15 frames, with one allowed either way. A wait that
  // restarted on resuming would take about 30.
  const int frames = FramesUntil([&] { return probe.done; }, 60);
  EXPECT_GE(frames, 14);
  EXPECT_LE(frames, 16);
  EXPECT_THAT(TakeSounds(), ElementsAre("click")) << "only the play button clicks";
}

TEST_F(GameManagerTest, ResumingBringsBackTheStoredSoundPreferenceAndLeavesTheSoundButtons) {
  const struct {
    int32_t soundOff;
    float volume;
  } cases[] = {{0, 1}, {1, 0}, {5, 0}};
  for (const auto& c : cases) {
    engine.Prefs().SetInt(prefs::kSoundOff, c.soundOff);
    // Pausing silences the game in all three cases, so the volume after resuming has to come from
    // the stored preference.
    PlayAndPause();
    Press("Canvas/Pause Menu/Resume");
    EXPECT_EQ(MasterVolume(), c.volume) << c.soundOff;
    EXPECT_EQ(Shown(kSoundOnBtn), c.volume == 1) << c.soundOff;
    EXPECT_EQ(Shown(kSoundOffBtn), c.volume == 0) << c.soundOff;
  }
}

TEST_F(GameManagerTest, ExitFromThePauseScreenReachesTheQuitSceneWhichQuitsThoughTimeStandsStill) {
  PlayAndPause();
  Press("Canvas/Pause Menu/Exit");
  EXPECT_THAT(TakeSounds(), ElementsAre("click"));
  Frames(1);
  EXPECT_EQ(engine.Scenes().ActiveScene(), "Quit");
  // The pause's time scale outlives the change of scene, so the quit delay below has to run in
  // real time.
  EXPECT_EQ(TimeScale(), 0);
  const int frames = FramesUntil([&] { return engine.App().IsQuitRequested(); }, 600);
  // 2.5 * 60 = 150 frames, with two allowed either way.
  EXPECT_GE(frames, 148);  // 2.5 s at 60 frames a second
  EXPECT_LE(frames, 152);
}

TEST_F(GameManagerTest, TheCompanionAppLinkIsBuiltFromTheSettingsWithItsQueryValuesEncoded) {
  // The second id holds characters that would otherwise break up the query: the space becomes %20,
  // & %26, = %3D, # %23, / %2F and + %2B, and the two UTF-8 bytes become %C3%BC. Dots, ~, _ and -
  // pass unchanged. Its &gl=DE thus stays part of the id instead of becoming a parameter of its
  // own.
  const struct {
    const char* host;
    const char* appId;
    const char* url;
  } cases[] = {
      {"https://play.google.com", "com.rubble.wreckhall",
       "https://play.google.com/store/apps/details?id=com.rubble.wreckhall&hl=en&gl=US"},
      {"https://store.example", "com.x y&gl=DE#top/\xC3\xBC+~_-",
       "https://store.example/store/apps/details?id=com.x%20y%26gl%3DDE%23top%2F%C3%BC%2B~_-&hl=en&gl=US"},
  };
  Play();
  for (const auto& c : cases) {
    // Changed while the scene is running, and the next press already uses it, so the link is built
    // at the press and not at start-up.
    engine.Config().Set("storeHost", c.host);
    engine.Config().Set("companionAppId", c.appId);
    Press("Canvas/Main Menu/Wreckhall");
  }
  EXPECT_THAT(browser.urls, ElementsAre(cases[0].url, cases[1].url));
  EXPECT_THAT(TakeSounds(), IsEmpty());
}

TEST_F(GameManagerTest, AnEmptyFieldFailsWhereItIsUsedAndTheRestOfTheReloadIsSkipped) {
  Play();
  // Emptied after start-up, so the first use to meet it is the one in the reload.
  Manager().loading = nullptr;
  // The click still counts as done: the failure ends up in the log and does not reach the test.
  Press("Canvas/Main Menu/Map 3");
  EXPECT_TRUE(log.Contains("field loading", LogLevel::Error));
  EXPECT_EQ(Stored(prefs::kMyLevel), 3) << "stored before the loading screen was due";
  // The load comes after the loading screen, so the failure there keeps it from being requested.
  EXPECT_FALSE(engine.Scenes().HasPendingLoad());
}

}  // namespace
}  // namespace rubble::test
