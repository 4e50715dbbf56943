/*
 * Turns sprite names into pictures and remembers the outcome. Get looks through the made sprites
 * and the failed names before it searches the content, then gives the file it finds to Read. A
 * finished sprite joins the first group; a ContentError from any step puts the name in the second.
 */
#include "platform/assets/SpriteLibrary.h"

#include "platform/assets/SpriteRecipe.h"
#include "platform/core/DebugLog.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {

SpriteLibrary::SpriteLibrary(const ContentLibrary& content, DebugLog& log) : content_(content), log_(log) {}

Sprite SpriteLibrary::Read(const ContentLibrary& content, const std::filesystem::path& file) {
  const std::string described = content.Describe(file);
  if (file.extension() == ".png") {
    Sprite sprite;
    sprite.image = LoadImageFile(file, described);
    return sprite;
  }
  const nlohmann::json recipe = content.ReadDocument(file, "rubble-sprite");
  return MakeSpriteFromRecipe(recipe, described);
}

const Sprite* SpriteLibrary::Get(std::string_view name) {
  if (const auto found = loaded_.find(name); found != loaded_.end()) return found->second.get();
  if (name.empty() || failed_.contains(name)) return nullptr;
  const std::string key(name);
  try {
    // The name becomes part of a path, so it is checked before the paths are built.
    if (!IsSafeContentName(key)) throw ContentError("bad sprite name \"" + key + "\"");
    const std::string image = "sprites/" + key + ".png";
    const std::string recipe = "sprites/" + key + ".json";
    const auto file = content_.Find({image, recipe});
    if (!file) throw ContentError("neither " + image + " nor " + recipe + " exists");
    auto sprite = std::make_unique<Sprite>(Read(content_, *file));
    // Taken before the move empties the unique_ptr; entries are never erased, so it stays valid as
    // long as the library.
    const Sprite* made = sprite.get();
    loaded_.emplace(key, std::move(sprite));
    return made;
  } catch (const ContentError& error) {
    failed_.insert(key);
    log_.Error("Sprite \"" + key + "\" cannot be used, drawn as a plain rectangle: " + error.what());
    return nullptr;
  }
}

}  // namespace rubble
