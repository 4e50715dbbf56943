/*
 * Starts clips by scene load, by command and from code, and checks that the script runner writes
 * one line for each start. One RunnerOutput serves as the engine's log sink and as the runner's
 * output, so unexpected log messages would show up among the answers. Run empties the collected
 * lines each time, so a test sees what has come since the last call.
 */
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/app/Engine.h"
#include "platform/app/ScriptRunner.h"
#include "platform/audio/AudioSource.h"
#include "support/EngineFixture.h"
#include "support/RunnerLines.h"

namespace rubble::test {
namespace {

using nlohmann::json;

/// A runner on a scene with a looping jet and a click without play-on-activation.
class RunnerSoundTest : public ::testing::Test {
protected:
  RunnerSoundTest() : engine(Settings(folder, written.output)) {
    EXPECT_TRUE(engine.Scenes().LoadBuildList());
  }

  static EngineSettings Settings(const TempFolder& content, RunnerOutput& sink) {
    content.Write("build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Quiet", "Hangar"]})");
    content.Write("scenes/Quiet.json", R"({"format": "rubble-scene", "version": 1, "objects": []})");
    content.Write("scenes/Hangar.json", R"({"format": "rubble-scene", "version": 1, "objects": [
      {"name": "Jet", "components": [{"type": "AudioSource", "fields": {"clip": "jet drone", "loop": true}}]},
      {"name": "Speaker", "components": [{"type": "AudioSource", "fields": {"clip": "ui/click", "playOnAwake": false}}]}
    ]})");
    EngineSettings settings;
    settings.contentRoot = content.Path();
    settings.logSink = &sink;
    return settings;
  }

  /// Carries out one line and returns the lines written for it.
  std::vector<json> Run(std::string_view line) {
    EXPECT_TRUE(runner.Execute(line)) << line;
    return written.Take();
  }

  /// Each line's payload as "key value", checking that it has "frame", "time" and one more key.
  static std::vector<std::string> Payloads(const std::vector<json>& lines) {
    std::vector<std::string> payloads;
    for (const json& line : lines) {
      EXPECT_TRUE(line.size() == 3 && line.contains("frame") && line.contains("time")) << line;
      // Works only for payloads that are text; get throws on a number or an object.
      for (const auto& [key, value] : line.items())
        if (key != "frame" && key != "time") payloads.push_back(key + " " + value.get<std::string>());
    }
    return payloads;
  }

  // The order matters: the engine's settings are made from the folder and the output, and the
  // runner needs the engine.
  TempFolder folder;
  RunnerLines written;
  Engine engine;
  ScriptRunner runner{engine, written.output, 60};
};

using ::testing::ElementsAre;

TEST_F(RunnerSoundTest, EveryClipThatStartsIsASoundLineAlsoWhenSilent) {
  // Loading starts the jet by itself, while the speaker has playOnAwake off and stays quiet until
  // it is called.
  EXPECT_THAT(Payloads(Run("load Hangar")), ElementsAre("sound jet drone", "ok load Hangar"));
  EXPECT_THAT(Payloads(Run("call Speaker AudioSource.Play")),
              ElementsAre("sound ui/click", "ok call Speaker AudioSource.Play"));
  EXPECT_THAT(Payloads(Run("call Jet AudioSource.Stop")), ElementsAre("ok call Jet AudioSource.Stop"));

  // Silence must not hide a start, so the same line is expected at volume 0.
  engine.Audio().SetMasterVolume(0);
  Run("frames 2");
  const std::vector<json> lines = Run("call Jet AudioSource.Play");
  EXPECT_THAT(Payloads(lines), ElementsAre("sound jet drone", "ok call Jet AudioSource.Play"));
  // Only the frames command moved the clock; load and call run no frames, so the time is 2/60 of a
  // second.
  EXPECT_EQ(lines.at(0)["frame"], 2);
  EXPECT_NEAR(lines.at(0)["time"].get<double>(), 2.0 / 60, 1e-6);

  // Two one-shots at once are two lines.
  const auto speaker = engine.GetWorld().FindPath("Speaker")->GetComponent<AudioSource>();
  // Started from code and not by a command, so their lines are collected by the next Run. Equal
  // clips must not be merged into one line.
  speaker->PlayOneShot(AudioClipRef("explosion"));
  speaker->PlayOneShot(AudioClipRef("explosion"));
  EXPECT_THAT(Payloads(Run("frames 1")), ElementsAre("sound explosion", "sound explosion", "ok frames 1"));
}

}  // namespace
}  // namespace rubble::test
