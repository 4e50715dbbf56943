/*
 * Finds meshes by name and keeps what it reads. Find answers from loaded_ first, sends names with
 * a '#' to FindPiece, and reads any other as a JSON file through Parse. FindPiece splits the name
 * and asks FindPack, which loads a whole pack at once. Failures are stored with their message in
 * failed_ or failedPacks_, so a bad file is not read again. The returned pointers belong to the
 * library and stay good as long as it lives.
 */
#include "platform/assets/MeshLibrary.h"

#include <cmath>
#include <limits>

#include "platform/assets/PiecePack.h"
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
  // Whole entries only: Parse steps through the list by stride and reads the numbers after i
  // without a bounds check.
  if (found->size() % stride != 0)
    throw ContentError(file + ": \"" + key + "\" has " + std::to_string(found->size()) +
                       " numbers, not a multiple of " + std::to_string(stride));
  std::vector<float> numbers;
  numbers.reserve(found->size());
  for (std::size_t i = 0; i < found->size(); ++i) {
    // A value that is no number becomes NaN, which fails the comparison below just as an infinity
    // does, so one test covers both.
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
  // The built-ins go in before any lookup, so these names are answered from memory and a file such
  // as meshes/box.json is not read.
  loaded_.emplace("box", std::make_unique<MeshData>(MakeBoxMesh()));
  loaded_.emplace("sphere", std::make_unique<MeshData>(MakeSphereMesh()));
  loaded_.emplace("cylinder", std::make_unique<MeshData>(MakeCylinderMesh()));
  loaded_.emplace("cone", std::make_unique<MeshData>(MakeConeMesh()));
  loaded_.emplace("plane", std::make_unique<MeshData>(MakePlaneMesh()));
  loaded_.emplace("capsule", std::make_unique<MeshData>(MakeCapsuleMesh()));
}

MeshData MeshLibrary::Parse(const nlohmann::json& document, const std::string& file) {
  if (const std::string* key = UnknownKey(document, {"format", "version", "positions", "normals", "uvs", "colours", "triangles"}))
    throw ContentError(file + ": unknown key \"" + *key + "\"");
  MeshData mesh;
  const std::vector<float> positions = ReadNumbers(document, "positions", 3, true, file);
  const std::vector<float> normals = ReadNumbers(document, "normals", 3, false, file);
  const std::vector<float> uvs = ReadNumbers(document, "uvs", 2, false, file);
  const std::vector<float> colours = ReadNumbers(document, "colours", 4, false, file);
  for (std::size_t i = 0; i < positions.size(); i += 3) mesh.positions.emplace_back(positions[i], positions[i + 1], positions[i + 2]);
  for (std::size_t i = 0; i < normals.size(); i += 3) mesh.normals.emplace_back(normals[i], normals[i + 1], normals[i + 2]);
  for (std::size_t i = 0; i < uvs.size(); i += 2) mesh.uvs.emplace_back(uvs[i], uvs[i + 1]);
  for (std::size_t i = 0; i < colours.size(); i += 4)
    mesh.colours.emplace_back(colours[i], colours[i + 1], colours[i + 2], colours[i + 3]);

  const auto triangles = document.find("triangles");
  if (triangles == document.end()) throw ContentError(file + ": \"triangles\" is missing");
  if (!triangles->is_array()) throw ContentError(file + ": \"triangles\" must be a list of indices");
  mesh.indices.reserve(triangles->size());
  for (std::size_t i = 0; i < triangles->size(); ++i) {
    const nlohmann::json& value = (*triangles)[i];
    // Refuses -1, 1.5 and also 2.0, which JSON parsing keeps as a floating-point number. The size
    // is compared in 64 bits before narrowing; otherwise 4294967296 would turn into index 0.
    if (!value.is_number_unsigned() || value.get<uint64_t>() > UINT32_MAX)
      throw ContentError(file + ": \"triangles\"[" + std::to_string(i) + "] is not an index (a whole number from 0)");
    mesh.indices.push_back(value.get<uint32_t>());
  }
  // Checks what no single list can show: matching counts and indices within the positions. It
  // accepts a mesh with no triangles, hence the separate test after it.
  if (const std::string problem = mesh.Problem(); !problem.empty()) throw ContentError(file + ": " + problem);
  if (mesh.indices.empty()) throw ContentError(file + ": the mesh has no triangles");
  return mesh;
}

const MeshData* MeshLibrary::Find(std::string_view name, std::string* error) {
  if (const auto found = loaded_.find(name); found != loaded_.end()) return found->second.get();
  // No file name holds a '#' (IsSafeContentName), so the first one ends a pack's name.
  if (const std::size_t hash = name.find('#'); hash != std::string_view::npos) return FindPiece(name, hash, error);
  const std::string key(name);
  // Repeats the stored message, so a caller that passes `error` only on a later try still learns
  // the reason.
  if (const auto failed = failed_.find(name); failed != failed_.end()) {
    if (error) *error = failed->second;
    return nullptr;
  }
  try {
    // Tested before the name becomes part of a path. A refused name is remembered in failed_ like
    // a broken file.
    if (!IsSafeContentName(name)) throw ContentError("bad mesh name \"" + key + "\"");
    const auto path = content_.Locate("meshes/" + key + ".json");
    const nlohmann::json document = content_.ReadDocument(path, "rubble-mesh");
    auto mesh = std::make_unique<MeshData>(Parse(document, content_.Describe(path)));
    // The raw pointer is taken before the move; the map owns the mesh from then on, and its
    // address does not change.
    const MeshData* made = mesh.get();
    loaded_.emplace(key, std::move(mesh));
    return made;
  } catch (const ContentError& failure) {
    failed_.emplace(key, failure.what());
    if (error) *error = failure.what();
    return nullptr;
  }
}

// Splits "wall#12/hull" at `hash` into pack "wall", index 12 and the hull flag. Its own refusals
// are worded afresh on each call; only a pack's load failure is remembered, by FindPack.
const MeshData* MeshLibrary::FindPiece(std::string_view name, std::size_t hash, std::string* error) {
  const std::string_view pack = name.substr(0, hash);
  std::string_view rest = name.substr(hash + 1);
  const bool hull = rest.ends_with("/hull");
  // 5 is the length of "/hull".
  if (hull) rest.remove_suffix(5);
  std::size_t index = 0;
  // Nine digits at most keep the index within 32 bits. Leading zeros are refused, so "wall#7" is
  // the one spelling of that piece and "wall#07" is an error; a lone "0" is allowed.
  bool isIndex = !rest.empty() && rest.size() <= 9 && (rest.size() == 1 || rest.front() != '0');
  for (const char digit : rest) {
    isIndex = isIndex && digit >= '0' && digit <= '9';
    // Runs on for characters that are not digits too; the unsigned result may then wrap, but it
    // goes unused because isIndex is already false.
    index = index * 10 + static_cast<std::size_t>(digit - '0');
  }
  if (!isIndex || !IsSafeContentName(pack)) {
    if (error)
      *error = "bad mesh name \"" + std::string(name) + "\" (a pack's piece is \"<pack>#<index>\" or \"<pack>#<index>/hull\")";
    return nullptr;
  }
  const Pack* found = FindPack(pack, error);
  // FindPack has already filled in `error`.
  if (!found) return nullptr;
  if (index >= found->meshes.size()) {
    if (error)
      *error = "meshes/" + std::string(pack) + ".rpk has " + std::to_string(found->meshes.size()) +
               " pieces: there is no piece " + std::to_string(index);
    return nullptr;
  }
  // A piece may come without a hull. That is an error only when the hull is asked for; its render
  // mesh can still be had.
  if (hull && found->hulls[index].positions.empty()) {
    if (error) *error = "piece " + std::to_string(index) + " of meshes/" + std::string(pack) + ".rpk has no hull";
    return nullptr;
  }
  // Points into the pack's own vectors, which are not changed once FindPack has stored the pack.
  return hull ? &found->hulls[index] : &found->meshes[index];
}

// Loads all pieces of a pack on the first request for any of them. Packs have maps of their own,
// so a pack and a JSON mesh of the same name do not clash.
const MeshLibrary::Pack* MeshLibrary::FindPack(std::string_view name, std::string* error) {
  if (const auto found = packs_.find(name); found != packs_.end()) return found->second.get();
  if (const auto failed = failedPacks_.find(name); failed != failedPacks_.end()) {
    if (error) *error = failed->second;
    return nullptr;
  }
  const std::string key(name);
  try {
    // Packs are made by the build, so they are looked for in the generated content too.
    const auto path = content_.Locate("meshes/" + key + ".rpk");
    // A local copy that is not const, so the loop below can move the vertex data out instead of
    // copying it.
    PiecePack read = PiecePack::Load(path, content_.Describe(path));
    auto pack = std::make_unique<Pack>();
    pack->meshes.reserve(read.pieces.size());
    pack->hulls.reserve(read.pieces.size());
    // Each piece adds one entry to both vectors, even when its hull is empty, so the same index
    // fits both and FindPiece need only check it against meshes.
    for (PiecePack::Piece& piece : read.pieces) {
      pack->meshes.push_back(std::move(piece.mesh));
      pack->hulls.emplace_back().positions = std::move(piece.hull);
    }
    return packs_.emplace(key, std::move(pack)).first->second.get();
  } catch (const ContentError& failure) {
    // Nothing reaches packs_ when loading throws, so a pack is either there whole or recorded here
    // as failed.
    failedPacks_.emplace(key, failure.what());
    if (error) *error = failure.what();
    return nullptr;
  }
}

}  // namespace rubble
