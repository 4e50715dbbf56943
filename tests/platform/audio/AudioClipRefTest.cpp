/*
 * Loads audio clip names from JSON through their field codec, dumps them back and checks which
 * values are refused. Both tests are tables: a row's value is loaded into a reference that already
 * holds a name, so a load that quietly did nothing would be noticed. The refusal test also gives
 * its string rows to the constructor, which has to turn them down as the codec does.
 */
#include "platform/audio/AudioClipRef.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace rubble::test {
namespace {

using nlohmann::json;

// Clip names never hold references, so nothing may be resolved.
class NoReferences final : public ReferenceResolver {
public:
  SceneObject& ResolveObject(const json&) override { throw FieldError("no references here"); }
};

const FieldCodec& ClipCodec() { return FieldTraits<AudioClipRef>::Codec(); }

TEST(AudioClipRefTest, LoadsPlainContentNamesAndDumpsThemBack) {
  const struct {
    json value;
    const char* name;
  } cases[] = {{"explosion", "explosion"}, {"sfx/laser hum", "sfx/laser hum"}, {"click-2.v1", "click-2.v1"},
               {"", ""},                   {nullptr, ""}};
  NoReferences refs;
  for (const auto& each : cases) {
    AudioClipRef clip(std::string("before"));
    ClipCodec().Load(&clip, each.value, refs);
    EXPECT_EQ(clip.Name(), each.name) << each.value;
    // Empty text and null both load as an empty reference, and both are dumped as null.
    EXPECT_EQ(ClipCodec().Dump(&clip), clip.IsEmpty() ? json(nullptr) : json(each.name)) << each.value;
  }
  EXPECT_EQ(ClipCodec().TypeName(), "audioClip");
}

TEST(AudioClipRefTest, RefusesNamesThatAreNotPlainContentNames) {
  const struct {
    json value;
    const char* fragment;
  } cases[] = {
      {"../scenes/Main", "for an audio clip"}, {"/etc/passwd", "for an audio clip"},
      {"sfx//boom", "for an audio clip"},      {"sfx/./boom", "for an audio clip"},
      {"C:\\boom", "for an audio clip"},       {"boom\n", "for an audio clip"},
      {3, "expected an audio clip name, got an integer"}, {json::array({"boom"}), "got a list"},
  };
  NoReferences refs;
  for (const auto& each : cases) {
    AudioClipRef clip(std::string("kept"));
    try {
      ClipCodec().Load(&clip, each.value, refs);
      ADD_FAILURE() << each.value << " was taken";
    } catch (const FieldError& error) {
      EXPECT_NE(std::string(error.what()).find(each.fragment), std::string::npos) << each.value << ": " << error.what();
    }
    // A refused load leaves the earlier name in place; a half-loaded reference would fail here.
    EXPECT_EQ(clip.Name(), "kept") << each.value;
    // The constructor takes text, so the number and list rows have nothing to give it. It reports
    // a bad name with std::invalid_argument, not FieldError.
    if (each.value.is_string()) {
      EXPECT_THROW(AudioClipRef(each.value.get<std::string>()), std::invalid_argument) << each.value;
    }
  }
}

}  // namespace
}  // namespace rubble::test
