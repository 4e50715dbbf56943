#include "platform/assets/MaterialLibrary.h"

#include "platform/core/DebugLog.h"
#include "platform/core/UnknownKey.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {
namespace {

template <class T>
void Read(const nlohmann::json& object, const char* key, T& into, const std::string& file) {
  const auto found = object.find(key);
  if (found == object.end()) return;
  try {
    NullResolver refs;
    FieldTraits<T>::Codec().Load(&into, *found, refs);
  } catch (const FieldError& error) {
    throw ContentError(file + ": \"" + key + "\": " + error.what());
  }
}

void CheckKeys(const nlohmann::json& object, std::initializer_list<std::string_view> keys, const std::string& file) {
  if (const std::string* key = UnknownKey(object, keys)) throw ContentError(file + ": unknown key \"" + *key + "\"");
}

}  // namespace

MaterialLibrary::MaterialLibrary(const ContentLibrary& content, DebugLog& log) : content_(content), log_(log) {
  missing_.name = "missing";
  missing_.shader = MaterialShader::Unlit;
  missing_.colour = {1, 0, 1, 1};
}

Material MaterialLibrary::Parse(const nlohmann::json& document, const std::string& name, const std::string& file) {
  CheckKeys(document, {"format", "version", "shader", "colour", "emissive", "texture", "blend", "smoothness", "sky"},
            file);
  Material material;
  material.name = name;
  Read(document, "shader", material.shader, file);
  Read(document, "colour", material.colour, file);
  Read(document, "emissive", material.emissive, file);
  Read(document, "texture", material.texture, file);
  Read(document, "blend", material.blend, file);
  Read(document, "smoothness", material.smoothness, file);
  if (document.contains("sky")) {
    const nlohmann::json& sky = document["sky"];
    if (!sky.is_object()) throw ContentError(file + ": \"sky\" must be an object");
    CheckKeys(sky,
              {"zenith", "horizon", "ground", "sunDirection", "sunColour", "sunSize", "moon", "stars", "ambient",
               "fogColour", "fogDensity"},
              file);
    SkyLook& look = material.sky;
    Read(sky, "zenith", look.zenith, file);
    Read(sky, "horizon", look.horizon, file);
    Read(sky, "ground", look.ground, file);
    Read(sky, "sunDirection", look.sunDirection, file);
    Read(sky, "sunColour", look.sunColour, file);
    Read(sky, "sunSize", look.sunSize, file);
    Read(sky, "moon", look.moon, file);
    Read(sky, "stars", look.stars, file);
    Read(sky, "ambient", look.ambient, file);
    Read(sky, "fogColour", look.fogColour, file);
    Read(sky, "fogDensity", look.fogDensity, file);
  }
  if (!material.texture.empty() && !IsSafeContentName(material.texture))
    throw ContentError(file + ": \"texture\": bad name \"" + material.texture + "\"");
  return material;
}

const Material& MaterialLibrary::Get(std::string_view name) {
  if (const auto found = loaded_.find(name); found != loaded_.end()) return *found->second;
  if (name.empty() || failed_.contains(name)) return missing_;
  const std::string key(name);
  try {
    if (!IsSafeContentName(name)) throw ContentError("bad material name \"" + key + "\"");
    const auto path = content_.Root() / "materials" / (key + ".json");
    const nlohmann::json document = content_.ReadDocument(path, "rubble-material");
    auto material = std::make_unique<Material>(Parse(document, key, content_.Describe(path)));
    const Material& made = *material;
    loaded_.emplace(key, std::move(material));
    return made;
  } catch (const ContentError& error) {
    failed_.insert(key);
    log_.Error(std::string("Material \"") + key + "\" cannot be used: " + error.what());
    return missing_;
  }
}

}  // namespace rubble
