#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace rubble {

class ContentLibrary;
class DebugLog;

/// The game's settings: text values by name (the store's web address, the privacy-policy
/// page, advertising identifiers...), read from the content's `settings.json` and overridden
/// key by key by a user's file of the same form in the data folder:
///
///     {"format": "rubble-settings", "version": 1, "settings": {"privacyUrl": "https://..."}}
///
/// Either file may be absent; one that cannot be used is reported once and left out as a
/// whole, and the user's, when damaged, is moved aside to "<file>.damaged-<date>-<time>"
/// (never deleted). A setting nobody gave reads "".
class AppConfig {
public:
  /// Reads the content's settings, then the user's file when `userFile` is given and exists.
  void Load(const ContentLibrary& content, const std::filesystem::path& userFile, DebugLog& log);

  /// The value of `key`, or "" when no file gives it.
  const std::string& Get(std::string_view key) const;
  /// Sets a value for this run (tests, the runner).
  void Set(std::string key, std::string value) { values_[std::move(key)] = std::move(value); }

private:
  void Read(const ContentLibrary& content, const std::filesystem::path& file, DebugLog& log, bool usersOwn);

  std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace rubble
