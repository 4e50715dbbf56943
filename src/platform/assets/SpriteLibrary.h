#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "platform/assets/Sprite.h"

namespace rubble {

class ContentLibrary;
class DebugLog;

/// The sprites of the content by name, made on first use and kept: `sprites/<name>.png` when
/// there is one, else the recipe `sprites/<name>.json` rasterised. A sprite that is missing or
/// broken is logged once and then stays missing.
class SpriteLibrary {
public:
  SpriteLibrary(const ContentLibrary& content, DebugLog& log);

  /// The sprite `name`, or nullptr when it cannot be had.
  const Sprite* Get(std::string_view name);

  /// Reads a sprite file as the library does (an image or a recipe by its extension); throws
  /// ContentError naming the file.
  static Sprite Read(const ContentLibrary& content, const std::filesystem::path& file);

private:
  const ContentLibrary& content_;
  DebugLog& log_;
  std::map<std::string, std::unique_ptr<Sprite>, std::less<>> loaded_;
  std::set<std::string, std::less<>> failed_;
};

}  // namespace rubble
