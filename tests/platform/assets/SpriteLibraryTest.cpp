/*
 * Checks how named sprites are found, loaded and remembered, and that the game's scenes and
 * sprites agree. The fixture's tests write PNG and recipe files into a temporary folder, ask the
 * library for them by name, and read an in-memory log sink to see what was reported. The last two
 * tests run on the folder RUBBLE_CONTENT_DIR names: one reads the sprite files directly, the other
 * looks up the names gathered from the scene files.
 */
#include "platform/assets/SpriteLibrary.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include <stb_image_write.h>

#include "platform/core/DebugLog.h"
#include "platform/scene/ContentLibrary.h"
#include "support/EngineFixture.h"

namespace rubble::test {
namespace {

// A PNG file's bytes.
std::string Png(int width, int height, const std::vector<uint8_t>& rgba) {
  std::string bytes;
  // The callback appends to the string behind the context pointer, so output that arrives in
  // several pieces still joins up. The last argument is the row stride: four bytes a pixel, no
  // padding.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); },
      &bytes, width, height, 4, rgba.data(), width * 4);
  return bytes;
}

// Members are built in the order they are declared: the folder before content takes its path,
// content and log before sprites takes them.
class SpriteLibraryTest : public ::testing::Test {
protected:
  SpriteLibraryTest() { log.AddSink(lines); }

  TempFolder folder;
  ContentLibrary content{folder.Path()};
  DebugLog log;
  MemoryLogSink lines;
  SpriteLibrary sprites{content, log};
};

TEST_F(SpriteLibraryTest, ReadsImagesAndRecipesOnceAndPrefersTheImage) {
  // Six RGBA pixels, five of them not opaque. Premultiplied alpha would show: 0, 255, 0, 128 would
  // come back as 0, 128, 0, 128.
  const std::vector<uint8_t> pixels{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40, 50, 60, 70, 80, 1, 2, 3, 4};
  folder.Write("sprites/ui/tile.png", Png(3, 2, pixels));
  folder.Write("sprites/dot.json", R"({"format": "rubble-sprite", "version": 1, "kind": "circle", "size": 8})");
  // One pixel wide against the recipe's eight, so the width read back tells which file was used.
  folder.Write("sprites/both.png", Png(1, 1, {9, 9, 9, 9}));
  folder.Write("sprites/both.json", R"({"format": "rubble-sprite", "version": 1, "kind": "circle", "size": 8})");

  const Sprite* tile = sprites.Get("ui/tile");
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(tile->image.width, 3);
  EXPECT_EQ(tile->image.height, 2);
  EXPECT_EQ(tile->image.pixels, pixels) << "straight alpha, exactly as in the file";
  EXPECT_EQ(tile->sliceInset, 0);
  EXPECT_EQ(sprites.Get("ui/tile"), tile) << "kept, not read again";

  const Sprite* dot = sprites.Get("dot");
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(dot->image.width, 8);
  const Sprite* both = sprites.Get("both");
  ASSERT_NE(both, nullptr);
  EXPECT_EQ(both->image.width, 1);
  EXPECT_EQ(lines.lines.size(), 0u);
}

TEST_F(SpriteLibraryTest, ASpriteThatCannotBeHadIsLoggedOnce) {
  folder.Write("sprites/broken.png", "not a picture");
  folder.Write("sprites/old.json", R"({"format": "rubble-sprite", "version": 7, "kind": "circle"})");
  folder.Write("sprites/wrong.json", R"({"format": "rubble-sprite", "version": 1, "kind": "circle", "size": -3})");
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"missing", "neither sprites/missing.png nor sprites/missing.json exists"},
      {"broken", "sprites/broken.png: cannot be decoded"},
      {"old", "sprites/old.json: version 7 is not readable"},
      {"wrong", "sprites/wrong.json: \"size\": -3 is out of range"},
      {"../outside", "bad sprite name"},
  };
  for (const auto& each : cases) {
    // Cleared for each case, so the count covers just its two calls to Get. One line from two
    // calls means a failure is remembered too.
    lines.lines.clear();
    EXPECT_EQ(sprites.Get(each.name), nullptr) << each.name;
    EXPECT_EQ(sprites.Get(each.name), nullptr) << each.name;
    ASSERT_EQ(lines.lines.size(), 1u) << each.name;
    EXPECT_EQ(lines.lines[0].level, LogLevel::Error);
    EXPECT_NE(lines.lines[0].text.find(each.message), std::string::npos) << lines.lines[0].text;
    EXPECT_NE(lines.lines[0].text.find(std::string("Sprite \"") + each.name + "\""), std::string::npos);
  }
}

TEST(GameSpritesTest, EverySpriteOfTheGameIsMade) {
  const ContentLibrary content(RUBBLE_CONTENT_DIR);
  std::size_t made = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(content.Root() / "sprites")) {
    if (entry.path().extension() != ".json" && entry.path().extension() != ".png") continue;
    const Sprite sprite = SpriteLibrary::Read(content, entry.path());
    EXPECT_FALSE(sprite.image.IsEmpty()) << entry.path();
    ++made;
  }
  // A floor, so the test cannot pass on a folder with no sprites in it.
  EXPECT_GE(made, 8u);
}

// Every sprite a scene's image shows is one the game has: a misspelt name would only show as a
// plain rectangle on screen.
void CollectImageSprites(const nlohmann::json& object, std::set<std::string>& names) {
  // Missing lists become empty arrays, so objects without components or children pass through. On
  // a const json, operator[] must not be given an absent key, hence the contains checks first.
  for (const nlohmann::json& component : object.value("components", nlohmann::json::array()))
    if (component.value("type", "") == "Image" && component.contains("fields") && component["fields"].contains("sprite"))
      names.insert(component["fields"]["sprite"].get<std::string>());
  for (const nlohmann::json& child : object.value("children", nlohmann::json::array())) CollectImageSprites(child, names);
}

TEST(GameSpritesTest, EverySpriteTheScenesShowIsThere) {
  const ContentLibrary content(RUBBLE_CONTENT_DIR);
  DebugLog log;
  MemoryLogSink lines;
  log.AddSink(lines);
  SpriteLibrary sprites(content, log);
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(content.Root() / "scenes")) {
    std::ifstream file(entry.path());
    const nlohmann::json scene = nlohmann::json::parse(file);
    for (const nlohmann::json& object : scene["objects"]) CollectImageSprites(object, names);
  }
  // Without a floor, a change in the scene format could leave names empty and the loop below with
  // nothing to check.
  EXPECT_GE(names.size(), 30u);
  for (const std::string& name : names) EXPECT_NE(sprites.Get(name), nullptr) << name;
  EXPECT_TRUE(lines.lines.empty());
}

}  // namespace
}  // namespace rubble::test
