/*
 * Checks which clip files AnimationLibrary accepts and what it logs about the rest. Files are
 * written to a temporary folder, reached through a ContentLibrary and asked for by name with Find,
 * which returns null on failure and leaves the reason in a log the tests read. One table gives
 * file texts and the error expected for each; a second test covers other formats, bad names and
 * the check on names held in content.
 */
#include <gmock/gmock.h>

#include "platform/animation/AnimationClipRef.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/core/DebugLog.h"
#include "platform/scene/ContentLibrary.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

using ::testing::HasSubstr;

// The name also becomes the end of the test's name, so it must be unique and made of characters
// GoogleTest allows there, such as letters and digits.
struct ClipFileCase {
  const char* name;
  // Starts with a comma where it isn't empty, because it is pasted straight after the version
  // number and before the closing brace.
  const char* tracks;  // the file's text after its format and version
  const char* error;   // "" for a file that loads
};

class ClipFileTest : public ::testing::TestWithParam<ClipFileCase> {};

TEST_P(ClipFileTest, LoadsOnceOrIsRefusedOnceNamingTheFileAndTheField) {
  const ClipFileCase& file = GetParam();
  // Declared in the order they depend on each other, so that the library is destroyed before the
  // log, its sink and the content it was given.
  TempFolder folder;
  folder.Write("animations/thing.json",
               std::string(R"({"format": "rubble-animation", "version": 1)") + file.tracks + "}");
  ContentLibrary content(folder.Path());
  MemoryLogSink lines;
  DebugLog log(&lines);
  AnimationLibrary clips(content, log);
  const AnimationClip* clip = clips.Find("thing");
  if (*file.error == '\0') {
    // The first logged line, if there is one, says why the clip failed to load.
    ASSERT_TRUE(clip) << (lines.lines.empty() ? "" : lines.lines[0].text);
    EXPECT_EQ(clip->name, "thing");
    EXPECT_EQ(clips.Find("thing"), clip) << "read once and kept";
    EXPECT_EQ(lines.lines.size(), 0u);
    return;
  }
  EXPECT_FALSE(clip);
  // A failure is remembered: this second call gives null again without adding to the error count
  // checked below.
  EXPECT_FALSE(clips.Find("thing"));
  // Asserted, since the lines below index the log and would read past an empty one.
  ASSERT_EQ(lines.Count(LogLevel::Error), 1u) << "refused once, however often asked for";
  EXPECT_THAT(lines.lines[0].text, HasSubstr("animations/thing.json"));
  EXPECT_THAT(lines.lines[0].text, HasSubstr(file.error));
}

// Each faulty file has one fault, so the message expected is the one that fault gives. Key times
// must strictly rise: 0.5 after 1 is refused, and so is a second key at 1. A value of 1e300 is a
// valid double but overflows a float, whose limit is about 3.4e38. One path may have several
// tracks, as "Arm" does in the good file, but not two for one property.
INSTANTIATE_TEST_SUITE_P(
    Files, ClipFileTest,
    ::testing::Values(
        ClipFileCase{"Good", R"(, "loop": true, "length": 3, "tracks": [
            {"path": "Arm/Tip", "property": "rotation", "interpolation": "curve", "keys": [[0, 0, 0, 0], [1, 0, 90, 0]]},
            {"path": "Arm", "property": "active", "interpolation": "step", "keys": [[0, true]]},
            {"path": "Arm", "property": "position", "keys": [[0.5, 1, 2, 3]]}])",
                     ""},
        ClipFileCase{"NoTracks", "", "\"tracks\" is missing"},
        ClipFileCase{"UnknownKey", R"(, "tracks": [], "speed": 2)", "unknown key \"speed\""},
        ClipFileCase{"UnknownTrackKey",
                     R"(, "tracks": [{"property": "scale", "keys": [[0, 1, 1, 1]], "ease": "in"}])",
                     "tracks[0]: unknown key \"ease\""},
        ClipFileCase{"BadProperty", R"(, "tracks": [{"property": "colour", "keys": [[0, 1, 1, 1]]}])",
                     "tracks[0]: \"property\": expected one of \"position\", \"rotation\", \"scale\", \"active\""},
        ClipFileCase{"NoProperty", R"(, "tracks": [{"path": "Arm", "keys": [[0, 1, 1, 1]]}])",
                     "tracks[0]: \"property\" is missing"},
        ClipFileCase{"BadInterpolation",
                     R"(, "tracks": [{"property": "scale", "interpolation": "cubic", "keys": [[0, 1, 1, 1]]}])",
                     "tracks[0]: \"interpolation\": expected one of \"linear\", \"step\", \"curve\""},
        ClipFileCase{"GlidingFlag",
                     R"(, "tracks": [{"property": "active", "interpolation": "linear", "keys": [[0, true]]}])",
                     "an active flag can only step"},
        ClipFileCase{"KeysOutOfOrder",
                     R"(, "tracks": [{"property": "scale", "keys": [[0, 1, 1, 1], [1, 2, 2, 2], [0.5, 3, 3, 3]]}])",
                     "tracks[0].keys[2]: the time 0.5 is not after the key before's 1"},
        ClipFileCase{"TwoKeysAtOnce",
                     R"(, "tracks": [{"property": "scale", "keys": [[1, 1, 1, 1], [1, 2, 2, 2]]}])",
                     "tracks[0].keys[1]: the time 1 is not after"},
        ClipFileCase{"KeyBeforeTheStart", R"(, "tracks": [{"property": "scale", "keys": [[-1, 1, 1, 1]]}])",
                     "tracks[0].keys[0]: the time -1 is before 0"},
        ClipFileCase{"ShortKey", R"(, "tracks": [{"property": "position", "keys": [[0, 1, 1]]}])",
                     "tracks[0].keys[0]: expected [time, x, y, z], got [0,1,1]"},
        ClipFileCase{"FlagNotABoolean", R"(, "tracks": [{"property": "active", "keys": [[0, 1]]}])",
                     "tracks[0].keys[0]: expected true or false"},
        ClipFileCase{"ValueTooBigForAFloat",
                     R"(, "tracks": [{"property": "position", "keys": [[0, 1, 1e300, 1]]}])",
                     "tracks[0].keys[0] y: expected a finite number"},
        ClipFileCase{"NoKeys", R"(, "tracks": [{"property": "position", "keys": []}])",
                     "tracks[0]: \"keys\" must be a list of at least one key"},
        ClipFileCase{"EmptyNameInPath",
                     R"(, "tracks": [{"path": "Arm//Tip", "property": "scale", "keys": [[0, 1, 1, 1]]}])",
                     "tracks[0]: \"path\": \"Arm//Tip\" has an empty name"},
        ClipFileCase{"SameTrackTwice",
                     R"(, "tracks": [{"path": "Arm", "property": "scale", "keys": [[0, 1, 1, 1]]},
                                     {"path": "Arm", "property": "scale", "keys": [[1, 2, 2, 2]]}])",
                     "tracks[1]: animates the scale of \"Arm\" as tracks[0] does"},
        ClipFileCase{"NegativeLength", R"(, "length": -1, "tracks": [])", "\"length\": -1 is below 0"},
        ClipFileCase{"LoopNotABoolean", R"(, "loop": "yes", "tracks": [])", "\"loop\": expected true or false"}),
    [](const ::testing::TestParamInfo<ClipFileCase>& param) { return std::string(param.param.name); });

TEST(AnimationLibraryTest, RefusesOtherFilesAndNamesOutsideTheAnimationsFolder) {
  TempFolder folder;
  folder.Write("animations/scene.json", R"({"format": "rubble-scene", "version": 1, "objects": []})");
  folder.Write("animations/future.json", R"({"format": "rubble-animation", "version": 2, "tracks": []})");
  // A well-formed clip outside the animations folder, so a refusal of "../secret" comes from the
  // name and not from the file's text.
  folder.Write("secret.json", R"({"format": "rubble-animation", "version": 1, "tracks": []})");
  ContentLibrary content(folder.Path());
  MemoryLogSink lines;
  DebugLog log(&lines);
  AnimationLibrary clips(content, log);

  const struct {
    const char* name;
    const char* error;
  } cases[] = {
      {"scene", "animations/scene.json: not a rubble-animation file"},
      {"future", "animations/future.json: version 2 is not readable"},
      {"absent", "animations/absent.json: cannot be read"},
      {"../secret", "bad animation clip name \"../secret\""},
      {"/secret", "bad animation clip name \"/secret\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One library and one log serve the cases in turn; clearing lets each expect exactly one line.
    lines.lines.clear();
    EXPECT_FALSE(clips.Find(c.name));
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_THAT(lines.lines[0].text, HasSubstr(c.error));
  }
  lines.lines.clear();
  EXPECT_FALSE(clips.Find("")) << "an empty name names no clip";
  EXPECT_TRUE(lines.lines.empty()) << "and that is no fault";

  // Content naming a clip by such a name is refused as it loads.
  AnimationClipRef ref;
  NullResolver refs;
  // Here a bad name throws as the field is loaded, where Find above logs it and returns null.
  EXPECT_THROW(FieldTraits<AnimationClipRef>::Codec().Load(&ref, "../secret", refs), FieldError);
  // A slash inside a name is allowed. No such file was written, so loading the reference checks
  // the form of the name and not that the clip exists.
  FieldTraits<AnimationClipRef>::Codec().Load(&ref, "effects/flash", refs);
  EXPECT_EQ(ref.Name(), "effects/flash");
  EXPECT_EQ(FieldTraits<AnimationClipRef>::Codec().TypeName(), "animationClip");
}

}  // namespace
}  // namespace rubble::test
