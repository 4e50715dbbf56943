// The scene and template loader and the other JSON content readers of the engine, on one text.
// The first byte chooses the reader, the rest is the file it reads, written into a copy of the
// game's content: a scene is loaded over the game's real templates and components, run for a
// frame and unloaded; a template is loaded into the store of a fresh engine; the others are
// read as their libraries read them. Every refusal is a ContentError or a logged line; anything
// else that escapes, and every sanitizer report, is a find.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzSupport.h"
#include "platform/animation/AnimationLibrary.h"
#include "platform/app/AppConfig.h"
#include "platform/app/Engine.h"
#include "platform/assets/MaterialLibrary.h"
#include "platform/assets/MeshLibrary.h"
#include "platform/core/World.h"
#include "platform/scene/BuildList.h"
#include "platform/scene/ContentError.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/SceneDirector.h"

namespace rubble::fuzz {
namespace {

enum class Reader : std::uint8_t {
  Scene, Template, Material, Mesh, Animation, Build, ContentSettings, UsersSettings, Count
};

struct Setup {
  Setup() : content(ScratchFolder() / "content") {
    MirrorContent(content, {"scenes", "templates", "materials", "meshes", "animations"});
    // The build list of the mirror: the fuzzed scene and an empty one to unload it with.
    std::filesystem::remove(content / "build.json");
    WriteBytes(content / "build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Fuzz", "Empty"]})");
    WriteBytes(content / "scenes/Empty.json", R"({"format": "rubble-scene", "version": 1, "objects": []})");
    std::filesystem::create_directories(ScratchFolder() / "data");
    engine = MakeEngine();
  }

  std::unique_ptr<Engine> MakeEngine() {
    EngineSettings settings;
    settings.contentRoot = content;
    settings.logSink = &log;
    settings.physicsThreads = 1;
    auto made = std::make_unique<Engine>(settings);
    made->Scenes().LoadBuildList();
    return made;
  }

  std::filesystem::path content;
  DropLog log;
  std::unique_ptr<Engine> engine;
};

Setup& TheSetup() {
  static Setup setup;
  return setup;
}

void LoadScene(Engine& engine) {
  if (engine.Scenes().LoadNow("Fuzz")) engine.RunFrame(1.0 / 60.0);
  engine.Scenes().LoadNow("Empty");
  // Objects the file marked persistent would outlive the load; the next input starts clean.
  const std::vector<SceneObject*> left = engine.GetWorld().Roots();
  engine.GetWorld().DestroyNow(left);
}

template <class Read>
void Refusing(Read&& read) {
  try {
    read();
  } catch (const ContentError&) {
  }
}

}  // namespace
}  // namespace rubble::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace rubble;
  using namespace rubble::fuzz;
  if (size == 0) return 0;
  Setup& setup = TheSetup();
  const auto reader = static_cast<Reader>(data[0] % static_cast<int>(Reader::Count));
  const std::string_view text = AsText(data + 1, size - 1);
  const ContentLibrary content(setup.content);
  const std::filesystem::path& root = setup.content;

  switch (reader) {
    case Reader::Scene:
      WriteBytes(root / "scenes/Fuzz.json", text);
      LoadScene(*setup.engine);
      break;
    case Reader::Template: {
      // The store keeps what it loaded, so each template meets an engine of its own.
      WriteBytes(root / "templates/Fuzz.json", text);
      const auto engine = setup.MakeEngine();
      Refusing([&] { engine->Scenes().Templates().Get("Fuzz"); });
      break;
    }
    case Reader::Material:
      WriteBytes(root / "materials/Fuzz.json", text);
      Refusing([&] {
        const auto path = content.Locate("materials/Fuzz.json");
        MaterialLibrary::Parse(content.ReadDocument(path, "rubble-material"), "Fuzz", content.Describe(path));
      });
      break;
    case Reader::Mesh:
      WriteBytes(root / "meshes/Fuzz.json", text);
      Refusing([&] {
        const auto path = content.Locate("meshes/Fuzz.json");
        MeshLibrary::Parse(content.ReadDocument(path, "rubble-mesh"), content.Describe(path));
      });
      break;
    case Reader::Animation:
      WriteBytes(root / "animations/Fuzz.json", text);
      Refusing([&] {
        const auto path = content.Locate("animations/Fuzz.json");
        AnimationLibrary::Parse(content.ReadDocument(path, "rubble-animation"), "Fuzz", content.Describe(path));
      });
      break;
    case Reader::Build: {
      const std::filesystem::path folder = ScratchFolder() / "build-list";
      std::filesystem::create_directories(folder);
      WriteBytes(folder / "build.json", text);
      Refusing([&] { BuildList::Load(ContentLibrary(folder)); });
      break;
    }
    case Reader::ContentSettings: {
      const std::filesystem::path folder = ScratchFolder() / "settings";
      std::filesystem::create_directories(folder);
      WriteBytes(folder / "settings.json", text);
      DebugLog log(&setup.log);
      AppConfig().Load(ContentLibrary(folder), {}, log);
      break;
    }
    case Reader::UsersSettings: {
      // A damaged file is moved aside next to itself; the folder is emptied for the next input.
      const std::filesystem::path folder = ScratchFolder() / "data";
      WriteBytes(folder / "settings.json", text);
      DebugLog log(&setup.log);
      AppConfig().Load(content, folder / "settings.json", log);
      std::error_code ignored;
      for (const auto& entry : std::filesystem::directory_iterator(folder)) std::filesystem::remove(entry.path(), ignored);
      break;
    }
    case Reader::Count:
      break;
  }
  return 0;
}
