#include "platform/app/AppConfig.h"

#include "platform/core/DebugLog.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {

void AppConfig::Load(const ContentLibrary& content, const std::filesystem::path& userFile, DebugLog& log) {
  values_.clear();
  if (const auto own = content.Find("settings.json")) Read(content, *own, log);
  std::error_code ec;
  if (!userFile.empty() && std::filesystem::exists(userFile, ec)) Read(content, userFile, log);
}

void AppConfig::Read(const ContentLibrary& content, const std::filesystem::path& file, DebugLog& log) {
  try {
    const nlohmann::json document = content.ReadDocument(file, "rubble-settings");
    const auto settings = document.find("settings");
    if (settings == document.end() || !settings->is_object())
      throw ContentError(content.Describe(file) + ": \"settings\" must be an object");
    for (const auto& [key, value] : settings->items()) {
      if (!value.is_string()) throw ContentError(content.Describe(file) + ": \"" + key + "\" must be a string");
    }
    for (const auto& [key, value] : settings->items()) values_[key] = value.get<std::string>();
  } catch (const ContentError& error) {
    log.Error(std::string("Settings not used: ") + error.what());
  }
}

const std::string& AppConfig::Get(std::string_view key) const {
  static const std::string none;
  const auto found = values_.find(key);
  return found == values_.end() ? none : found->second;
}

}  // namespace rubble
