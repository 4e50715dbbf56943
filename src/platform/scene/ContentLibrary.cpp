#include "platform/scene/ContentLibrary.h"

#include <fstream>
#include <sstream>

#include "platform/core/TextPosition.h"
#include "platform/scene/ContentError.h"

namespace rubble {

std::filesystem::path ContentLibrary::ScenePath(std::string_view name) const {
  return root_ / "scenes" / (std::string(name) + ".json");
}

std::filesystem::path ContentLibrary::TemplatePath(std::string_view name) const {
  return root_ / "templates" / (std::string(name) + ".json");
}

std::string ContentLibrary::Describe(const std::filesystem::path& path) const {
  std::error_code ec;
  const std::filesystem::path relative = std::filesystem::relative(path, root_, ec);
  if (ec || relative.empty() || relative.native().starts_with("..")) return path.string();
  return relative.generic_string();
}

nlohmann::json ContentLibrary::ReadJson(const std::filesystem::path& path) const {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ContentError(Describe(path) + ": cannot be read (missing?)");
  std::stringstream buffer;
  buffer << file.rdbuf();
  const std::string text = buffer.str();
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& error) {
    throw ContentError(Describe(path) + ": bad JSON at " + TextPosition(text, error) +
                       ": " + error.what());
  }
}

void ContentLibrary::CheckFormat(const nlohmann::json& document, std::string_view format,
                                 const std::filesystem::path& path) const {
  if (!document.is_object()) throw ContentError(Describe(path) + ": expected a JSON object");
  const auto found = document.find("format");
  if (found == document.end() || !found->is_string() || found->get<std::string>() != format)
    throw ContentError(Describe(path) + ": not a " + std::string(format) + " file (its \"format\" must be \"" +
                       std::string(format) + "\")");
  const auto version = document.find("version");
  if (version == document.end()) throw ContentError(Describe(path) + ": \"version\" is missing");
  if (!version->is_number_integer()) throw ContentError(Describe(path) + ": \"version\" must be a whole number");
  if (version->get<int>() != kFormatVersion)
    throw ContentError(Describe(path) + ": version " + std::to_string(version->get<int>()) +
                       " is not readable by this build (it reads version " + std::to_string(kFormatVersion) + ")");
}

nlohmann::json ContentLibrary::ReadDocument(const std::filesystem::path& path, std::string_view format) const {
  nlohmann::json document = ReadJson(path);
  CheckFormat(document, format, path);
  return document;
}

}  // namespace rubble
