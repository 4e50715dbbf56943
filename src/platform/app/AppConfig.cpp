/*
 * Builds the settings map from the content's file and then the user's, whose values replace those
 * of the same key. Each file is checked in full before it changes the map, and an unusable one is
 * logged without stopping the load. Get then answers from the map alone.
 */
#include "platform/app/AppConfig.h"

#include <ctime>
#include <fstream>

#include "platform/core/DebugLog.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {

namespace {

// A free name beside `file` for setting it aside: "<file>.damaged-<date>-<time>[-N]".
std::filesystem::path AsideName(const std::filesystem::path& file) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32] = {};
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string base = file.string() + ".damaged-" + stamp;
  std::filesystem::path candidate = base;
  std::error_code ec;
  // If the plain name is taken, "-2" is tried, then "-3" and so on. symlink_status looks at the
  // link itself, so a link whose target is gone still counts as taken.
  for (int counter = 2; std::filesystem::exists(std::filesystem::symlink_status(candidate, ec)) && counter < 10000; ++counter)
    candidate = base + "-" + std::to_string(counter);
  return candidate;
}

}  // namespace

void AppConfig::Load(const ContentLibrary& content, const std::filesystem::path& userFile, DebugLog& log) {
  // Also drops values given through Set, so Set has to come after Load.
  values_.clear();
  if (const auto own = content.Find("settings.json")) Read(content, *own, log, false);
  std::error_code ec;
  if (!userFile.empty() && std::filesystem::exists(userFile, ec)) Read(content, userFile, log, true);
}

void AppConfig::Read(const ContentLibrary& content, const std::filesystem::path& file, DebugLog& log, bool usersOwn) {
  // A file that cannot even be opened is not damaged, and stays where it is.
  const bool readable = std::ifstream(file, std::ios::binary).good();
  try {
    const nlohmann::json document = content.ReadDocument(file, "rubble-settings");
    const auto settings = document.find("settings");
    if (settings == document.end() || !settings->is_object())
      throw ContentError(content.Describe(file) + ": \"settings\" must be an object");
    // All values are checked before the first is stored, so one bad entry leaves the map as it
    // was.
    for (const auto& [key, value] : settings->items()) {
      if (!value.is_string()) throw ContentError(content.Describe(file) + ": \"" + key + "\" must be a string");
    }
    for (const auto& [key, value] : settings->items()) values_[key] = value.get<std::string>();
  } catch (const ContentError& error) {
    const std::string message = std::string("Settings not used: ") + error.what();
    // The content's own file is never moved, and neither is a user's file that could not be
    // opened.
    if (!usersOwn || !readable) {
      log.Error(message);
      return;
    }
    // The user's damaged file is moved aside, never deleted, so that the next start is clean
    // and the file can still be looked at.
    const std::filesystem::path aside = AsideName(file);
    std::error_code ec;
    // The error_code form reports a failed move through the log instead of throwing out of Load.
    std::filesystem::rename(file, aside, ec);
    if (ec) log.Error(message + "; it could not be moved aside to \"" + aside.string() + "\" (" + ec.message() + ")");
    else log.Error(message + "; moved it to \"" + aside.string() + "\"");
  }
}

const std::string& AppConfig::Get(std::string_view key) const {
  // Static, so the reference returned for an unknown key outlives the call.
  static const std::string none;
  const auto found = values_.find(key);
  return found == values_.end() ? none : found->second;
}

}  // namespace rubble
