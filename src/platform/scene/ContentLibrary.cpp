#include "platform/scene/ContentLibrary.h"

#include <algorithm>
#include <fstream>

#include "platform/core/JsonText.h"
#include "platform/scene/ContentError.h"

namespace rubble {

namespace {

// A path taken relative to a folder, if that does not climb out of it.
std::optional<std::string> Inside(const std::filesystem::path& relative) {
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  return relative.generic_string();
}

// The same with the links on the disk resolved, which reads every folder on the way.
std::optional<std::string> OnDisk(const std::filesystem::path& path, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path relative = std::filesystem::relative(path, folder, ec);
  return ec ? std::nullopt : Inside(relative);
}

}  // namespace

ContentLibrary::ContentLibrary(std::filesystem::path root, std::filesystem::path generatedRoot)
    : generated_(std::move(generatedRoot)) {
  roots_.push_back(std::move(root));
  if (!generated_.empty()) roots_.push_back(generated_);
}

std::optional<std::filesystem::path> ContentLibrary::Find(std::string_view relative) const {
  return Find(std::vector<std::string>{std::string(relative)});
}

std::optional<std::filesystem::path> ContentLibrary::Find(const std::vector<std::string>& relatives) const {
  // The same rule holds in every folder: no name leads out of it.
  for (const std::string& relative : relatives)
    if (!IsSafeContentName(relative)) throw ContentError("bad content name \"" + relative + "\"");
  std::error_code ec;
  for (const std::filesystem::path& root : roots_)
    for (const std::string& relative : relatives)
      if (std::filesystem::path file = root / relative; std::filesystem::is_regular_file(file, ec)) return file;
  return std::nullopt;
}

std::filesystem::path ContentLibrary::Locate(std::string_view relative) const {
  if (auto found = Find(relative)) return *found;
  return Root() / relative;
}

std::filesystem::path ContentLibrary::ScenePath(std::string_view name) const {
  return Locate("scenes/" + std::string(name) + ".json");
}

std::filesystem::path ContentLibrary::TemplatePath(std::string_view name) const {
  return Locate("templates/" + std::string(name) + ".json");
}

std::string ContentLibrary::Describe(const std::filesystem::path& path) const {
  // The paths the library makes are a folder's own followed by a name, which the spelling
  // alone shows; only a path from elsewhere is looked up on the disk. Every file read has its
  // message made, so this is on the way of every load.
  if (auto relative = Inside(path.lexically_relative(Root()))) return *relative;
  if (!generated_.empty())
    if (auto relative = Inside(path.lexically_relative(generated_))) return *relative + " (generated)";
  if (auto relative = OnDisk(path, Root())) return *relative;
  if (!generated_.empty())
    if (auto relative = OnDisk(path, generated_)) return *relative + " (generated)";
  return path.string();
}

nlohmann::json ContentLibrary::ReadJson(const std::filesystem::path& path) const {
  std::ifstream file(path, std::ios::binary | std::ios::ate);
  if (!file) throw ContentError(Describe(path) + ": cannot be read (missing?)");
  std::string text(static_cast<std::size_t>(std::max<std::streamoff>(file.tellg(), 0)), '\0');
  file.seekg(0);
  if (!file.read(text.data(), static_cast<std::streamsize>(text.size())))
    throw ContentError(Describe(path) + ": cannot be read");
  try {
    return ParseJsonText(text);
  } catch (const JsonTextError& error) {
    throw ContentError(Describe(path) + ": " + error.what());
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
  // Compared whole: a version past the range of int must not wrap round to this one.
  if (const auto number = JsonInt64(*version); !number || *number != kFormatVersion)
    throw ContentError(Describe(path) + ": version " + version->dump() +
                       " is not readable by this build (it reads version " + std::to_string(kFormatVersion) + ")");
}

nlohmann::json ContentLibrary::ReadDocument(const std::filesystem::path& path, std::string_view format) const {
  nlohmann::json document = ReadJson(path);
  CheckFormat(document, format, path);
  return document;
}

}  // namespace rubble
