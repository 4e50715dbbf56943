// Broken pieces with vertex colours in a real window under a virtual display, at night: a
// picture is taken and looked at where the pieces are.

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <stb_image.h>

#include "platform/render/Camera.h"
#include "support/EngineFixture.h"
#include "support/GameProcess.h"
#include "support/PieceFiles.h"

namespace rubble::test {
namespace {

// Twelve slabs, each a little larger than the last, so that they merge into one draw; their
// lit windows face the camera. Above them a sign of its own mesh file, all of it glowing green.
void WriteNightScene(const TempFolder& folder) {
  folder.Write("build.json", R"({"format": "rubble-build", "version": 1, "scenes": ["Pieces"]})");
  folder.Write("materials/night.json", R"({"format": "rubble-material", "version": 1, "shader": "sky",
    "sky": {"zenith": [0.01, 0.015, 0.05], "horizon": [0.06, 0.08, 0.16], "ground": [0.03, 0.03, 0.04],
            "moon": true, "stars": 0, "ambient": [0.12, 0.14, 0.24]}})");
  folder.Write("materials/plaster.json", R"({"format": "rubble-material", "version": 1, "shader": "lit"})");
  folder.Write("materials/ground.json", R"({"format": "rubble-material", "version": 1, "shader": "lit", "colour": "#808080"})");
  folder.Write("meshes/sign.json", R"({"format": "rubble-mesh", "version": 1,
    "positions": [-1,-0.5,0, 1,-0.5,0, 1,0.5,0, -1,0.5,0], "normals": [0,0,-1, 0,0,-1, 0,0,-1, 0,0,-1],
    "colours": [0.1,1,0.2,1, 0.1,1,0.2,1, 0.1,1,0.2,1, 0.1,1,0.2,1], "triangles": [0,2,1, 0,3,2]})");
  PiecePack pack;
  std::string slabs;
  for (int i = 0; i < 12; ++i) {
    PiecePack::Piece& piece = pack.pieces.emplace_back(SlabPiece());
    for (glm::vec3& position : piece.mesh.positions) position *= 1 + 0.01f * static_cast<float>(i);
    const float x = -4.5f + 3.0f * static_cast<float>(i % 4), y = 1.0f + 1.5f * static_cast<float>(i / 4);
    slabs += R"(, {"name": "Slab", "position": [)" + std::to_string(x) + ", " + std::to_string(y) +
             R"(, 0], "euler": [0, 180, 0], "components": [{"type": "MeshRenderer", "fields": {"mesh": "wall#)" +
             std::to_string(i) + R"(", "material": "plaster"}}]})";
  }
  WriteBytes(folder, "meshes/wall.rpk", pack.Encode());
  folder.Write("scenes/Pieces.json", R"({"format": "rubble-scene", "version": 1, "objects": [
    {"name": "Environment", "components": [{"type": "SceneEnvironment", "fields": {"sky": "night"}}]},
    {"name": "Main Camera", "tag": "MainCamera", "position": [0, 2.5, -10],
     "components": [{"type": "Camera", "fields": {"fieldOfView": 60}}]},
    {"name": "Moon", "euler": [40, 20, 0],
     "components": [{"type": "Light", "fields": {"type": "directional", "intensity": 0.7, "shadows": true}}]},
    {"name": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "box", "size": [60, 1, 60], "material": "ground"}}]},
    {"name": "Sign", "position": [0, 6, 0],
     "components": [{"type": "MeshRenderer", "fields": {"mesh": "sign", "material": "plaster"}}]})" +
                                           slabs + "]}");
}

struct Picture {
  int width = 0, height = 0;
  unsigned char* pixels = nullptr;
  ~Picture() { stbi_image_free(pixels); }
  glm::vec3 At(glm::vec2 point) const {
    const unsigned char* p = pixels + (static_cast<std::size_t>(point.y) * width + static_cast<std::size_t>(point.x)) * 3;
    return glm::vec3(p[0], p[1], p[2]) / 255.0f;
  }
};

TEST(PieceScreenshotTest, VertexColoursTintMergedPiecesAndTheirWindowsGlowAtNight) {
  if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run is not installed (scripts/setup.sh installs it)";
  TempFolder folder;
  WriteNightScene(folder);
  const std::string shot = (folder.Path() / "pieces.png").string();
  const std::string command = std::string("xvfb-run -a -s '-screen 0 1280x720x24' ") +
                              RUBBLE_BINARY + " --content " + folder.Path().string() + " --scene Pieces --screenshot " +
                              shot + " --after 1 --prefs " + (folder.Path() / "prefs.sqlite").string() + " > " +
                              (folder.Path() / "out.txt").string() + " 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(folder.Path() / "out.txt");
  const std::string out = ReadText(folder.Path() / "out.txt");
  for (const char* fault : {"error: MeshRenderer", "error: RENDER", "error: Material"})
    EXPECT_EQ(out.find(fault), std::string::npos) << out;
  Picture picture;
  picture.pixels = stbi_load(shot.c_str(), &picture.width, &picture.height, nullptr, 3);
  ASSERT_NE(picture.pixels, nullptr) << "no PNG was written";
  ASSERT_EQ(picture.width, 1280);

  // Where things are on screen, from the same scene loaded here.
  EngineSettings settings;
  settings.contentRoot = folder.Path();
  Engine probe(settings);
  ASSERT_TRUE(probe.Scenes().LoadBuildList());
  ASSERT_TRUE(probe.Scenes().LoadNow("Pieces"));
  const Camera& camera = *Camera::Main(probe.GetWorld());
  auto screen = [&](glm::vec3 world) { return glm::vec2(camera.WorldToScreenPoint(world)); };

  for (int i = 0; i < 12; ++i) {
    const glm::vec3 centre(-4.5f + 3.0f * static_cast<float>(i % 4), 1.0f + 1.5f * static_cast<float>(i / 4), 0);
    // The window (the face toward the camera) glows its own warm yellow, well above what the
    // moon gives the dull red sides and top.
    const glm::vec3 window = picture.At(screen(centre - glm::vec3(0, 0, 0.3f)));
    EXPECT_GT(window.x, 0.9f) << "slab " << i;
    EXPECT_GT(window.y, 0.75f) << "slab " << i;
    EXPECT_LT(window.z, window.y - 0.2f) << "slab " << i;
  }
  // The moonlit side of the last slab of the lowest row: tinted dull red by its vertices, and
  // no brighter than the moon makes it, for it has no light of its own.
  const float end = 4.5f - 1.03f;
  const glm::vec3 side = picture.At(screen({end - 0.01f, 1, 0.1f}));
  EXPECT_GT(side.x, 0.08f);
  EXPECT_GT(side.x, 2 * side.y);
  EXPECT_GT(side.y, side.z - 0.02f);
  EXPECT_LT(side.x, 0.6f);
  // The sign's mesh glows green all over.
  const glm::vec3 sign = picture.At(screen({0, 6, -0.01f}));
  EXPECT_GT(sign.y, 0.9f);
  EXPECT_LT(sign.x, 0.5f);
  // Beside the slabs the ground is grey and moonlit; right behind them, their shadow.
  const glm::vec3 lit = picture.At(screen({-9, 0, 4}));
  const glm::vec3 shade = picture.At(screen({-4.1f, 0, 1.2f}));
  EXPECT_NEAR(lit.x, lit.y, 0.05f);
  EXPECT_GT(lit.x, 0.2f);
  EXPECT_LT(shade.x, lit.x * 0.5f) << "the merged slabs cast their shadows";
}

}  // namespace
}  // namespace rubble::test
