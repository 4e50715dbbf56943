#include "platform/assets/MeshLibrary.h"

#include <cmath>
#include <limits>

#include "platform/core/UnknownKey.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {
namespace {

// A flat list of numbers under `key`, `stride` of them an entry; empty when the key is absent
// and not required.
std::vector<float> ReadNumbers(const nlohmann::json& document, const char* key, std::size_t stride, bool required,
                               const std::string& file) {
  const auto found = document.find(key);
  if (found == document.end()) {
    if (required) throw ContentError(file + ": \"" + key + "\" is missing");
    return {};
  }
  if (!found->is_array()) throw ContentError(file + ": \"" + key + "\" must be a list of numbers");
  if (found->size() % stride != 0)
    throw ContentError(file + ": \"" + key + "\" has " + std::to_string(found->size()) +
                       " numbers, not a multiple of " + std::to_string(stride));
  std::vector<float> numbers;
  numbers.reserve(found->size());
  for (std::size_t i = 0; i < found->size(); ++i) {
    const nlohmann::json& value = (*found)[i];
    // Finite as the float it is kept as: 1e300 is a double but no float.
    const double number = value.is_number() ? value.get<double>() : NAN;
    if (!(std::abs(number) <= std::numeric_limits<float>::max()))
      throw ContentError(file + ": \"" + key + "\"[" + std::to_string(i) + "] is not a finite number");
    numbers.push_back(static_cast<float>(number));
  }
  return numbers;
}

}  // namespace

MeshLibrary::MeshLibrary(const ContentLibrary& content) : content_(content) {
  loaded_.emplace("box", std::make_unique<MeshData>(MakeBoxMesh()));
  loaded_.emplace("sphere", std::make_unique<MeshData>(MakeSphereMesh()));
  loaded_.emplace("cylinder", std::make_unique<MeshData>(MakeCylinderMesh()));
  loaded_.emplace("cone", std::make_unique<MeshData>(MakeConeMesh()));
  loaded_.emplace("plane", std::make_unique<MeshData>(MakePlaneMesh()));
  loaded_.emplace("capsule", std::make_unique<MeshData>(MakeCapsuleMesh()));
}

MeshData MeshLibrary::Parse(const nlohmann::json& document, const std::string& file) {
  if (const std::string* key = UnknownKey(document, {"format", "version", "positions", "normals", "uvs", "triangles"}))
    throw ContentError(file + ": unknown key \"" + *key + "\"");
  MeshData mesh;
  const std::vector<float> positions = ReadNumbers(document, "positions", 3, true, file);
  const std::vector<float> normals = ReadNumbers(document, "normals", 3, false, file);
  const std::vector<float> uvs = ReadNumbers(document, "uvs", 2, false, file);
  for (std::size_t i = 0; i < positions.size(); i += 3) mesh.positions.emplace_back(positions[i], positions[i + 1], positions[i + 2]);
  for (std::size_t i = 0; i < normals.size(); i += 3) mesh.normals.emplace_back(normals[i], normals[i + 1], normals[i + 2]);
  for (std::size_t i = 0; i < uvs.size(); i += 2) mesh.uvs.emplace_back(uvs[i], uvs[i + 1]);

  const auto triangles = document.find("triangles");
  if (triangles == document.end()) throw ContentError(file + ": \"triangles\" is missing");
  if (!triangles->is_array()) throw ContentError(file + ": \"triangles\" must be a list of indices");
  mesh.indices.reserve(triangles->size());
  for (std::size_t i = 0; i < triangles->size(); ++i) {
    const nlohmann::json& value = (*triangles)[i];
    if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX)
      throw ContentError(file + ": \"triangles\"[" + std::to_string(i) + "] is not an index (a whole number from 0)");
    mesh.indices.push_back(value.get<uint32_t>());
  }
  if (const std::string problem = mesh.Problem(); !problem.empty()) throw ContentError(file + ": " + problem);
  if (mesh.indices.empty()) throw ContentError(file + ": the mesh has no triangles");
  return mesh;
}

const MeshData* MeshLibrary::Find(std::string_view name, std::string* error) {
  if (const auto found = loaded_.find(name); found != loaded_.end()) return found->second.get();
  const std::string key(name);
  if (const auto failed = failed_.find(name); failed != failed_.end()) {
    if (error) *error = failed->second;
    return nullptr;
  }
  try {
    if (!IsSafeContentName(name)) throw ContentError("bad mesh name \"" + key + "\"");
    const auto path = content_.Locate("meshes/" + key + ".json");
    const nlohmann::json document = content_.ReadDocument(path, "rubble-mesh");
    auto mesh = std::make_unique<MeshData>(Parse(document, content_.Describe(path)));
    const MeshData* made = mesh.get();
    loaded_.emplace(key, std::move(mesh));
    return made;
  } catch (const ContentError& failure) {
    failed_.emplace(key, failure.what());
    if (error) *error = failure.what();
    return nullptr;
  }
}

}  // namespace rubble
