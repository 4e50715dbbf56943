#include "platform/assets/MaterialLibrary.h"

#include "platform/core/DebugLog.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentKeys.h"
#include "platform/scene/ContentLibrary.h"

namespace rubble {

MaterialLibrary::MaterialLibrary(const ContentLibrary& content, DebugLog& log) : content_(content), log_(log) {
  missing_.name = "missing";
  missing_.shader = MaterialShader::Unlit;
  missing_.colour = {1, 0, 1, 1};
}

Material MaterialLibrary::Parse(const nlohmann::json& document, const std::string& name, const std::string& file) {
  CheckContentKeys(document, {"format", "version", "shader", "colour", "emissive", "texture", "blend", "smoothness", "sky"},
            file);
  Material material;
  material.name = name;
  ReadContentKey(document, "shader", material.shader, file);
  ReadContentKey(document, "colour", material.colour, file);
  ReadContentKey(document, "emissive", material.emissive, file);
  ReadContentKey(document, "texture", material.texture, file);
  ReadContentKey(document, "blend", material.blend, file);
  ReadContentKey(document, "smoothness", material.smoothness, file);
  // Read whatever the shader is; without this object, material.sky keeps SkyLook's defaults.
  if (document.contains("sky")) {
    const nlohmann::json& sky = document["sky"];
    if (!sky.is_object()) throw ContentError(file + ": \"sky\" must be an object");
    CheckContentKeys(sky,
              {"zenith", "horizon", "ground", "sunDirection", "sunColour", "sunSize", "moon", "stars", "ambient",
               "fogColour", "fogDensity"},
              file);
    SkyLook& look = material.sky;
    ReadContentKey(sky, "zenith", look.zenith, file);
    ReadContentKey(sky, "horizon", look.horizon, file);
    ReadContentKey(sky, "ground", look.ground, file);
    ReadContentKey(sky, "sunDirection", look.sunDirection, file);
    ReadContentKey(sky, "sunColour", look.sunColour, file);
    ReadContentKey(sky, "sunSize", look.sunSize, file);
    ReadContentKey(sky, "moon", look.moon, file);
    ReadContentKey(sky, "stars", look.stars, file);
    ReadContentKey(sky, "ambient", look.ambient, file);
    ReadContentKey(sky, "fogColour", look.fogColour, file);
    ReadContentKey(sky, "fogDensity", look.fogDensity, file);
  }
  // Only the form of the name is tested, not whether such a texture exists; an empty name passes
  // as no texture.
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
    const auto path = content_.Locate("materials/" + key + ".json");
    const nlohmann::json document = content_.ReadDocument(path, "rubble-material");
    auto material = std::make_unique<Material>(Parse(document, key, content_.Describe(path)));
    // Taken before the pointer moves into the map. The Material itself stays put on the heap, so
    // references given out earlier hold while the map grows.
    const Material& made = *material;
    loaded_.emplace(key, std::move(material));
    return made;
  } catch (const ContentError& error) {
    // Without this, each later Get of the name would read the file and log again.
    failed_.insert(key);
    log_.Error(std::string("Material \"") + key + "\" cannot be used: " + error.what());
    return missing_;
  }
}

}  // namespace rubble
