// The sound generator: recipes, synthesis, the WAV files it writes, and the game's own recipes.

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "soundgen/Recipe.h"
#include "soundgen/Soundgen.h"
#include "soundgen/Synth.h"
#include "soundgen/Wav.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"

namespace rubble::test {
namespace {

namespace fs = std::filesystem;
using namespace rubble::soundgen;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// A recipe around one layer, or around `layers` when it starts with '['.
std::string RecipeText(const std::string& layers, const std::string& master = R"("duration": 1)") {
  // The master keys are pasted in as raw JSON between two commas, so an empty string would break
  // the document. A leading '[' marks a list: RecipeText("[]") gives a recipe with no layers,
  // while a lone object is wrapped in brackets.
  return R"({"format": "rubble-sound", "version": 1, )" + master + R"(, "layers": )" +
         (layers.starts_with("[") ? layers : "[" + layers + "]") + "}";
}

std::vector<double> Render(const std::string& layers, const std::string& master = R"("duration": 1)") {
  return RenderSamples(ParseRecipeText(RecipeText(layers, master), "test.json"));
}

// Largest absolute sample in a half-open window. The end is clamped to the clip, so 0 to 1 s of a
// 0.5 s clip reads all of it; the start is not, so it must not be negative, and a window past the
// end gives 0.
double Peak(const std::vector<double>& samples, double fromSeconds, double toSeconds) {
  const auto from = static_cast<std::size_t>(fromSeconds * kSampleRate);
  const auto to = std::min(samples.size(), static_cast<std::size_t>(toSeconds * kSampleRate));
  double peak = 0;
  for (std::size_t i = from; i < to; ++i) peak = std::max(peak, std::abs(samples[i]));
  return peak;
}

// Works from the highest byte down, so 44 AC 00 00 reads as 0xAC44, which is 44100. Without the
// cast to unsigned char, bytes from 0x80 up could spread their sign bit over the value.
std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size) {
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

TEST(SoundgenTest, WritesAMono16BitWavOfTheRecipesLength) {
  TempFolder folder;
  const fs::path recipe = folder.Write("tone.json", RecipeText(R"({"source": {"type": "sine", "frequency": 440}})",
                                                               R"("duration": 0.5)"));
  const fs::path wav = folder.Path() / "tone.wav";
  std::ostringstream errors;
  ASSERT_EQ(RunSoundgen({recipe.string(), wav.string()}, errors), 0) << errors.str();
  EXPECT_EQ(errors.str(), "");
  EXPECT_FALSE(fs::exists(folder.Path() / "tone.wav.part"));

  const std::string bytes = ReadText(wav);
  constexpr std::uint32_t kSamples = 22050;
  // 44 header bytes and 22050 samples of 2 bytes make 44144. It is an ASSERT because the fixed
  // offsets read below need those bytes to be there.
  ASSERT_EQ(bytes.size(), 44 + 2 * kSamples);
  EXPECT_EQ(bytes.substr(0, 4), "RIFF");
  EXPECT_EQ(LittleEndian(bytes, 4, 4), bytes.size() - 8);
  EXPECT_EQ(bytes.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(LittleEndian(bytes, 16, 4), 16u);     // format chunk size
  EXPECT_EQ(LittleEndian(bytes, 20, 2), 1u);      // integer PCM
  EXPECT_EQ(LittleEndian(bytes, 22, 2), 1u);      // mono
  EXPECT_EQ(LittleEndian(bytes, 24, 4), 44100u);  // sample rate
  EXPECT_EQ(LittleEndian(bytes, 28, 4), 88200u);  // bytes a second
  EXPECT_EQ(LittleEndian(bytes, 32, 2), 2u);      // bytes a frame
  EXPECT_EQ(LittleEndian(bytes, 34, 2), 16u);     // bits a sample
  EXPECT_EQ(bytes.substr(36, 4), "data");
  EXPECT_EQ(LittleEndian(bytes, 40, 4), 2 * kSamples);

  // The data are the rendered samples, little-endian and signed.
  const std::vector<std::int16_t> pcm = ToPcm16(RenderSamples(LoadRecipe(recipe)));
  ASSERT_EQ(pcm.size(), kSamples);
  // The first sample, the last and two between them. Each is read as 16 unsigned bits and then
  // narrowed to int16_t, which brings back the sign: 0xFFFF becomes -1.
  for (const std::size_t i : {std::size_t{0}, std::size_t{1000}, std::size_t{7777}, std::size_t{kSamples - 1}})
    EXPECT_EQ(static_cast<std::int16_t>(LittleEndian(bytes, 44 + 2 * i, 2)), pcm[i]) << "sample " << i;
  // 0.9 of 32767 is about 29490, so 29000 leaves a little room for a crest that falls between
  // samples.
  EXPECT_LT(*std::min_element(pcm.begin(), pcm.end()), -29000);  // the default peak, 0.9, on both sides
  EXPECT_GT(*std::max_element(pcm.begin(), pcm.end()), 29000);
}

// The level is measured in a window of 4 ms, about four periods of the sine, so that it holds a
// crest wherever it falls.
TEST(SoundgenTest, EnvelopesShapeTheLoudnessOverTime) {
  // A 1 kHz sine's peak over a few milliseconds reads the envelope at that time; each row is
  // relative to the loudest moment of its layer.
  struct Case {
    const char* name;
    std::string layer;
    double time;
    double level;
  };
  const std::string sine = R"("source": {"type": "sine", "frequency": 1000})";
  // In the 1 s clip the attack ends at 0.2, the decay at 0.4, and the release starts at 0.8.
  // Halfway through the decay the level is (1 + 0.5) / 2 = 0.75, and halfway through the release
  // 0.5 / 2 = 0.25.
  const std::string adsr =
      "{" + sine + R"(, "envelope": {"attack": 0.2, "decay": 0.2, "sustain": 0.5, "release": 0.2}})";
  // Between points the level runs in a straight line: 0.65 lies halfway from 1 to 0.2, which is
  // 0.6. Outside them the nearest point's level holds.
  const std::string points = "{" + sine + R"(, "envelope": {"points": [[0.1, 0], [0.3, 1], [0.6, 1], [0.7, 0.2]]}})";
  // 0.0306 at the halfway time is about -30 dB, where a straight line would still be at 0.5.
  const std::string exponential = "{" + sine + R"(, "envelope": {"points": [[0, 1], [1, 0]], "curve": "exponential"}})";
  // Plays from 0.5 to 0.75 s. With no attack or release, the silence at 0.45 and 0.8 comes from
  // the layer's bounds and not from a fade.
  const std::string late = "{" + sine + R"(, "start": 0.5, "length": 0.25, "envelope": {"attack": 0, "release": 0}})";
  const std::vector<Case> cases = {
      {"attack, halfway", adsr, 0.1, 0.5},
      {"attack, top", adsr, 0.2, 1},
      {"decay, halfway", adsr, 0.3, 0.75},
      {"sustain", adsr, 0.6, 0.5},
      {"release, halfway", adsr, 0.9, 0.25},
      {"points, before the first", points, 0.05, 0},
      {"points, rising", points, 0.2, 0.5},
      {"points, falling", points, 0.65, 0.6},
      {"points, held after the last", points, 0.9, 0.2},
      {"exponential, halfway down in decibels", exponential, 0.5, 0.0306},
      {"before the layer starts", late, 0.45, 0},
      {"while the layer plays", late, 0.6, 1},
      {"after the layer's length", late, 0.8, 0},
  };
  for (const Case& c : cases) {
    const std::vector<double> samples = Render(c.layer, R"("duration": 1, "normalize": false)");
    const double loudest = Peak(samples, 0, 1);
    // Guards the division: a silent render would turn the ratio into NaN.
    ASSERT_GT(loudest, 0) << c.name;
    // The window's maximum sits at the louder edge of a slope. On the fall from 1 to 0.2 it reads
    // about 0.616, at 0.648 s, against the 0.6 wanted; the tolerance there is 0.02 + 0.02 * 0.6 =
    // 0.032.
    EXPECT_NEAR(Peak(samples, c.time - 0.002, c.time + 0.002) / loudest, c.level, 0.02 + 0.02 * c.level) << c.name;
  }
}

TEST(SoundgenTest, NormalisesToThePeakAndAppliesTheMasterGainOtherwise) {
  const std::string layers = R"([{"source": {"type": "sine", "frequency": 300}, "gain": 3},
                                 {"source": {"type": "brown"}, "gain": 2}])";
  const std::vector<double> normalised = Render(layers, R"("duration": 0.5, "peak": 0.5)");
  EXPECT_NEAR(Peak(normalised, 0, 1), 0.5, 1e-12);

  // With normalising off the master gain sets the level: a full-scale sine times 0.25. The
  // tolerance is wider than above because a crest need not land on a sample.
  const std::vector<double> quiet = Render(R"({"source": {"type": "sine", "frequency": 300}})",
                                           R"("duration": 0.5, "gain": 0.25, "normalize": false)");
  EXPECT_NEAR(Peak(quiet, 0, 1), 0.25, 1e-3);

  // The ends fade to silence, so a clip starts and stops without a click.
  EXPECT_EQ(normalised.front(), 0);
  EXPECT_EQ(normalised.back(), 0);
  EXPECT_LT(Peak(normalised, 0, 0.001), 0.25);

  // Too loud for 16 bits clips at full scale instead of wrapping round.
  const std::vector<double> loud = Render(R"({"source": {"type": "square", "frequency": 200}, "gain": 4})",
                                          R"("duration": 0.2, "normalize": false)");
  // Gain 4 asks for about 4 * 32767 = 131068. The scale is symmetric, so the negative limit is
  // -32767 and -32768 is not used.
  const std::vector<std::int16_t> pcm = ToPcm16(loud);
  EXPECT_EQ(*std::max_element(pcm.begin(), pcm.end()), 32767);
  EXPECT_EQ(*std::min_element(pcm.begin(), pcm.end()), -32767);
}

TEST(SoundgenTest, LoopsJoinWithoutAJumpAndKeepTheirLevelThroughTheCrossfade) {
  struct Case {
    const char* name;
    std::string layers;
  };
  // 123.4 Hz does not fit whole periods in the loop, so a plain cut would jump by most of the
  // wave's height; 100 Hz does, and must not swell where the crossfade adds it to itself.
  const std::vector<Case> cases = {
      {"tone off the loop's period", R"({"source": {"type": "sine", "frequency": 123.4}})"},
      {"tone on the loop's period", R"({"source": {"type": "sine", "frequency": 100}})"},
      {"noise", R"({"source": {"type": "white"}, "filter": {"type": "lowpass", "cutoff": 2000}})"},
      {"tone and noise", R"([{"source": {"type": "sine", "frequency": 123.4}},
                             {"source": {"type": "white"}, "gain": 0.3,
                              "filter": {"type": "lowpass", "cutoff": 2000}}])"},
  };
  for (const Case& c : cases) {
    // In 0.5 s the 123.4 Hz tone makes 61.7 periods and the 100 Hz tone 50. The crossfade does not
    // shorten the clip: all 22050 samples remain.
    const std::vector<double> samples = Render(c.layers, R"("duration": 0.5, "loop": {"crossfade": 0.05})");
    ASSERT_EQ(samples.size(), 22050u) << c.name;
    double largestStep = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
      largestStep = std::max(largestStep, std::abs(samples[i] - samples[i - 1]));
    // When a loop repeats, the last sample is followed by the first. That step may be at most half
    // as large again as the largest step inside the clip, a yardstick that adapts to each case.
    EXPECT_LE(std::abs(samples.front() - samples.back()), 1.5 * largestStep) << c.name;
    EXPECT_GT(std::abs(samples.front()) + std::abs(samples.back()), 0) << c.name << ": a loop is not faded out";

    // The loudness in the crossfade is the loudness of the rest.
    const auto rms = [&](double from, double to) {
      double sum = 0;
      const auto first = static_cast<std::size_t>(from * kSampleRate);
      const auto last = static_cast<std::size_t>(to * kSampleRate);
      for (std::size_t i = first; i < last; ++i) sum += samples[i] * samples[i];
      return std::sqrt(sum / static_cast<double>(last - first));
    };
    // Compares the first 50 ms with the rest. The wide tolerance allows for noise, whose loudness
    // varies from one stretch to the next.
    EXPECT_NEAR(rms(0.0, 0.05) / rms(0.05, 0.5), 1, 0.2) << c.name;
  }
  // cases[1] is the 100 Hz tone, so the order of the rows matters. The 20 ms taken from the middle
  // of the crossfade hold two full periods. Equal-power gains would give about 1.41 times the
  // level there, since the wave meets itself in step; the 2 % limit rules that out.
  const std::vector<double> steady = Render(cases[1].layers, R"("duration": 0.5, "loop": {"crossfade": 0.05})");
  EXPECT_NEAR(Peak(steady, 0.015, 0.035) / Peak(steady, 0.1, 0.5), 1, 0.02);
}

// The layers mix noise sources, a moving filter, tremolo and vibrato, so state left over from an
// earlier render, or a random source outside the seed, would show in the bytes.
TEST(SoundgenTest, TheSameRecipeGivesTheSameBytesAndTheSeedChangesTheNoise) {
  const std::string layers = R"([{"source": {"type": "white"},
                                  "filter": {"type": "bandpass", "cutoff": 900, "cutoffEnd": 3000}},
                                 {"source": {"type": "brown"}, "tremolo": {"rate": 7, "depth": 0.5}},
                                 {"source": {"type": "crackle", "density": 200}},
                                 {"source": {"type": "fm", "carrier": 300, "ratio": 1.5, "index": 3},
                                  "vibrato": {"rate": 5, "depth": 1}}])";
  const auto bytes = [&](const std::string& master) {
    return EncodeWav(ToPcm16(Render(layers, master)), kSampleRate);
  };
  EXPECT_EQ(bytes(R"("duration": 0.3, "seed": 5)"), bytes(R"("duration": 0.3, "seed": 5)"));
  EXPECT_NE(bytes(R"("duration": 0.3, "seed": 5)"), bytes(R"("duration": 0.3, "seed": 6)"));
}

TEST(SoundgenTest, RefusesBadRecipesNamingTheKey) {
  struct Case {
    std::string text;
    std::string message;  // after "bad.json: "
  };
  const std::string sine = R"({"source": {"type": "sine", "frequency": 440}})";
  // Some rows hold two faults and so fix the order of the checks: the one with "lenght" has no
  // duration either, yet the unknown key is reported. The misspelt keys are intended. A start of 1
  // in a 1 s clip shows that the end itself is excluded, and a crossfade of 0.7 exceeds half of
  // that clip, 0.5.
  const std::vector<Case> cases = {
      {"{\"format\": ", "bad JSON at line 1"},
      {"[1, 2]", "recipe: must be a JSON object"},
      {R"({"format": "rubble-scene", "version": 1, "duration": 1, "layers": [{}]})",
       "format: must be \"rubble-sound\""},
      {R"({"format": "rubble-sound", "version": 2, "duration": 1, "layers": [{}]})", "version: 2 is not readable"},
      {RecipeText(sine, R"("lenght": 1)"), "lenght: unknown key"},
      {RecipeText(sine, R"("seed": 1)"), "duration: missing"},
      {RecipeText(sine, R"("duration": 0)"), "duration: 0 is out of range (0.01 to 60)"},
      {RecipeText(sine, R"("duration": "long")"), "duration: must be a number"},
      {RecipeText(sine, R"("duration": 1, "seed": -3)"), "seed: must be a whole number"},
      {RecipeText(sine, R"("duration": 1, "loop": {"crossfade": 0.7})"), "loop.crossfade: must be at most half"},
      {RecipeText("[]"), "layers: must be a list of 1 to 64 layers"},
      {RecipeText(R"({"source": {"type": "pink"}})"), "layers[0].source.type: unknown source \"pink\""},
      {RecipeText("[" + sine + R"(, {"source": {"frequency": 3}}])"), "layers[1].source.type: missing"},
      {RecipeText(R"({"source": {"type": "sine", "frequency": 30000}})"),
       "layers[0].source.frequency: 30000 is out of range (1 to 20000)"},
      {RecipeText(R"({"source": {"type": "sine", "frequency": 300, "to": 200}})"), "layers[0].source.to: unknown key"},
      {RecipeText(R"({"source": {"type": "fm", "carrier": 300, "modulator": 50, "ratio": 2, "index": 1}})"),
       "layers[0].source.modulator: give either"},
      {RecipeText(R"({"source": {"type": "sweep", "from": 300, "to": 200, "glide": "wobbly"}})"),
       "layers[0].source.glide: unknown glide \"wobbly\""},
      {RecipeText(R"({"source": {"type": "sine", "frequency": 300}, "gian": 1})"), "layers[0].gian: unknown key"},
      {RecipeText(R"({"source": {"type": "sine", "frequency": 300}, "gain": "loud"})"),
       "layers[0].gain: must be a number"},
      {RecipeText(R"({"source": {"type": "sine", "frequency": 300}, "start": 1})"),
       "layers[0].start: 1 is not before the end"},
      {RecipeText(R"({"source": {"type": "white"}, "envelope": {"sustain": 2}})"),
       "layers[0].envelope.sustain: 2 is out of range"},
      {RecipeText(R"({"source": {"type": "white"}, "envelope": {"points": [[0, 1], [0.5, 0], [0.2, 1]]}})"),
       "layers[0].envelope.points[2]: times must not go back"},
      {RecipeText(R"({"source": {"type": "white"}, "envelope": {"points": [[0, 1]], "attack": 0.1}})"),
       "layers[0].envelope.points: cannot be combined with \"attack\""},
      {RecipeText(R"({"source": {"type": "white"},
                      "filter": {"type": "bandpass", "design": "onepole", "cutoff": 500}})"),
       "layers[0].filter.type: a one-pole filter is lowpass or highpass only"},
      {RecipeText(R"({"source": {"type": "white"}, "filter": {"type": "lowpass", "cutoff": 5}})"),
       "layers[0].filter.cutoff: 5 is out of range"},
      {RecipeText(R"({"source": {"type": "white"}, "tremolo": {"rate": 4, "depth": 1.5}})"),
       "layers[0].tremolo.depth: 1.5 is out of range (0 to 1)"},
      {RecipeText(R"({"source": {"type": "white"}, "vibrato": {"rate": 4, "depth": 1}})"),
       "layers[0].vibrato: only a tonal source"},
  };
  for (const Case& c : cases) {
    try {
      ParseRecipeText(c.text, "bad.json");
      // Reached when nothing was thrown. It records the failure and lets the remaining rows run;
      // an exception of another type would end the test.
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const RecipeError& error) {
      EXPECT_THAT(error.what(), StartsWith("bad.json: " + c.message)) << c.text;
    }
  }
}

TEST(SoundgenTest, TheToolRefusesABadRecipeWithOneLineAndLeavesTheOutputAlone) {
  TempFolder folder;
  const fs::path recipe = folder.Write("broken.json", RecipeText(R"({"source": {"type": "sine", "frequency": -5}})"));
  const fs::path wav = folder.Write("broken.wav", "an older file");
  std::ostringstream errors;
  EXPECT_EQ(RunSoundgen({recipe.string(), wav.string()}, errors), 1);
  const std::string message = errors.str();
  EXPECT_THAT(message, HasSubstr(recipe.string() + ": layers[0].source.frequency: -5 is out of range"));
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
  EXPECT_EQ(ReadText(wav), "an older file");
  // The recipe and the old WAV make 2 entries; a leftover temporary file would be a third.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.Path()), fs::directory_iterator()), 2);

  std::ostringstream missing;
  // An unreadable recipe ends with 1 like a bad one, while 2 stands for a wrong command line, as
  // in the call with a single argument below.
  EXPECT_EQ(RunSoundgen({(folder.Path() / "none.json").string(), wav.string()}, missing), 1);
  EXPECT_THAT(missing.str(), HasSubstr("none.json: cannot be read"));

  std::ostringstream usage;
  EXPECT_EQ(RunSoundgen({recipe.string()}, usage), 2);
  EXPECT_THAT(usage.str(), HasSubstr("usage: rubble_soundgen RECIPE.json OUT.wav"));
}

TEST(SoundgenTest, TheToolRefusesToWriteOverItsRecipeAndNamesTheFile) {
  TempFolder folder;
  const std::string text = RecipeText(R"({"source": {"type": "sine", "frequency": 440}})");
  const fs::path recipe = folder.Write("tone.json", text);
  fs::create_directories(folder.Path() / "sub");
  fs::create_symlink(recipe, folder.Path() / "link.json");
  const fs::path outputs[] = {
      recipe,
      folder.Path() / "sub" / ".." / "tone.json",  // another spelling
      folder.Path() / "link.json",                // a link to it
  };
  for (const fs::path& output : outputs) {
    std::ostringstream errors;
    EXPECT_EQ(RunSoundgen({recipe.string(), output.string()}, errors), 2) << output;
    EXPECT_THAT(errors.str(), HasSubstr(output.string() + ": is the recipe")) << output;
    EXPECT_EQ(ReadText(recipe), text);
  }
  // The output is first written beside itself, as OUT.part: that must not be the recipe either.
  const fs::path partRecipe = folder.Write("tone.wav.part", text);
  std::ostringstream errors;
  // Writing tone.wav goes through tone.wav.part, which is the recipe here, so the run must be
  // refused although the two names given differ.
  EXPECT_EQ(RunSoundgen({partRecipe.string(), (folder.Path() / "tone.wav").string()}, errors), 2);
  EXPECT_EQ(ReadText(partRecipe), text);
  EXPECT_FALSE(fs::exists(folder.Path() / "tone.wav"));
}

TEST(SoundgenTest, EveryGameRecipeParsesAndRendersToAShortAudibleClip) {
  // Compared both ways at the end: a recipe added to or removed from the content folder needs a
  // change here too.
  const std::set<std::string> expected = {
      "alarm",          "antimatter",     "blackHole",      "buildingSmash1", "buildingSmash2", "buildingSmash3",
      "buildingSmash4", "click",          "demoLoop",       "explosion",      "fireworks",      "lazer",
      "levelComplete",  "levelFailed",    "lightning",      "magnet",         "nuke",           "planeA10",
      "planeSimple",    "rocketLaunch",   "ufo",            "ufoWarp"};
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::path(RUBBLE_CONTENT_DIR) / "sounds")) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    // Noted before loading, so that a recipe that fails to parse is not also reported as missing
    // from the set.
    found.insert(name);
    SCOPED_TRACE(name);
    Recipe recipe;
    try {
      recipe = LoadRecipe(entry.path());
    } catch (const RecipeError& error) {
      ADD_FAILURE() << error.what();
      continue;
    }
    const std::vector<double> samples = RenderSamples(recipe);
    EXPECT_EQ(samples.size(), SampleCount(recipe));
    EXPECT_LE(recipe.duration, 6) << "a clip of the game stays short";
    const double peak = Peak(samples, 0, recipe.duration);
    // Checked apart from the peak, because std::max(peak, NaN) keeps the old peak and Peak would
    // pass over a NaN.
    EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](double s) { return std::isfinite(s); }));
    EXPECT_GT(peak, 0.1);
    EXPECT_LE(peak, 1);
    if (!recipe.loopCrossfade) {
      EXPECT_EQ(samples.front(), 0);
      EXPECT_EQ(samples.back(), 0);
    }
  }
  EXPECT_EQ(found, expected);
}

}  // namespace
}  // namespace rubble::test
